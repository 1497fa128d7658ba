// The device session: one object that owns the frame layer and both
// transports, knows which link to use and whether it is open, holds the
// settings read from "Ravelin.xml", the four path sets, and what
// identification and the device operations learn about the device.
//
// It knows nothing of windows. It reaches the user through its virtual hooks
// (the main window overrides them), the progress sink and the prompt
// interface. A command-line front end or a test derives from it, supplies
// OnBeforeOpenLink, sets a sink and a prompt, and runs the same operations.
// Texts are UTF-8 except the match text, which stays the device's bytes.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "link/fwsend_driver_com.h"
#include "link/fwsend_driver_tcp.h"
#include "link/fwsend_win.h"
#include "link/progresssink.h"
#include "link/systemtiming.h"
#include "ops/pathset.h"
#include "session/filerow.h"
#include "session/prompt.h"

namespace xml { class XmlDocument; }

namespace session {

// Which link OpenLink uses.
enum Transport : int { kTransportBoot = -1, kTransportSerial = 0, kTransportNetwork = 1 };

class CMyBaseConnect {
public:
    CMyBaseConnect();
    virtual ~CMyBaseConnect();
    CMyBaseConnect(const CMyBaseConnect&) = delete;
    CMyBaseConnect& operator=(const CMyBaseConnect&) = delete;

    // --- Hooks: what the user interface does at each point ---
    virtual void OnSettingsLoaded(const xml::XmlDocument& settings);
    virtual void OnSetSerialPort(const std::string& name, std::uint32_t speed);
    // Base: EnableControls(false), clear a previous cancel.
    virtual void BeginOperation();
    // Base: a failed result closes an open link; EnableControls(true); with
    // result and announce both true "Успешно выполнено" (information).
    virtual void EndOperation(bool result, bool announce);
    // Called while not connected, before the chosen transport is opened: the
    // front end writes its fields (port, speed, address) into the session.
    virtual void OnBeforeOpenLink() = 0;
    // Base: closes an open link; transport := boot port (true) or serial port.
    virtual void ChooseBootLink(bool boot);
    virtual void EnableControls(bool idle);
    virtual void OnClosePanel();
    virtual void OnRefresh();
    virtual void OnConnected();
    virtual void OnDisconnected();
    virtual void OnIdentified();
    virtual void OnNotify(int code);
    // A batch command line (the arguments after the program name) at start-up:
    // parse it into the session's batch settings; false with the failing
    // argument in `error`. The base has no batch support and refuses.
    virtual bool ParseCommandLine(const std::vector<std::string>& args, std::string& error);

    // --- Seams, set by the front end before any operation (not owned) ---
    void setProgress(lnk::CProgressSink* progress);
    // Without a sink of its own the session reports errors as prompt boxes.
    lnk::CProgressSink& progress();
    void setPrompt(CPrompt* prompt) { m_prompt = prompt; }
    // Without a prompt of its own nothing is shown and questions answer No.
    CPrompt& prompt();
    // Every pause and wait of the session, the frame layer, the transports and
    // the sink; nullptr returns to the real clock owned by the session.
    void setTiming(lnk::CTiming* timing);
    lnk::CTiming& timing() { return *m_timing; }

    // --- Link management ---
    bool OpenLink(bool report);
    bool OpenSerial(const std::string& name, std::uint32_t speed, bool report);
    bool OpenNetwork(const std::string& address, bool report);
    void CloseLink();
    // Opens links over a transport the caller owns instead of the serial port
    // or TCP (tests, in-process demos); nullptr returns to the real ones.
    void setCustomDriver(lnk::CFWSend_Driver* driver) { m_customDriver = driver; }

    // --- Settings ---
    // folder: the working directory; args: the whole command line, program
    // name first. No argument reads folder + "Ravelin.xml", one argument is
    // the settings path, more are a batch command line.
    bool LoadStartup(const std::string& folder, const std::vector<std::string>& args);
    // False without a message when the file cannot be read or parsed; the
    // settings then keep their values.
    bool LoadSettings(const std::string& path, const std::string& folder);
    // *Load path sets* from the settings document; relative names against baseDir.
    void LoadPathSets(const xml::XmlDocument& settings, const std::string& baseDir);
    // The path set chosen by identification, and *Get path* / *Set path* on it.
    ops::PathSet& currentPaths();
    const std::string& GetPath(int kindId) const;
    void SetPath(int kindId, const std::string& path);

    // --- Connection and identification ---
    int Identify();
    bool ReadPassport();
    bool DetectModel();
    bool ConnectWithRetry(bool report);
    bool ConnectAndIdentify(bool report);
    bool CheckLink();
    bool ReadDeviceTime();

    // The match text the image writes use: "~~~~~" with DisableHardware.
    std::string matchTextForWrite() const;
    // The frame layer of the open link.
    lnk::CFWSend_win& send() { return m_send; }

    // --- State (read by the front ends and the device operations) ---
    std::vector<FileRow> m_fileList;             // the FLASH file table
    bool m_connected = false;
    bool m_linkIsNetwork = false;
    bool m_hardwareCheckOff = false;             // DisableHardware
    int m_transport = kTransportNetwork;
    std::string m_address;                       // DefaultAddr
    std::string m_serialPort = "/dev/ttyS0";     // DefaultCOM
    std::uint32_t m_serialSpeed = 57600;         // DefaultSpeed
    std::string m_bootPort = "/dev/ttyS0";       // BootCOM
    std::uint32_t m_bootSpeed = 230400;          // BootSpeed
    std::uint16_t m_writerPort = 80;             // WriterConfig/Port
    std::uint32_t m_writerAddress = 0;           // WriterConfig: first dotted number in the top byte
    std::uint32_t m_writerMask = 0;
    std::uint32_t m_writerGateway = 0;
    std::uint32_t m_diagAddress = 0;             // DiagConfig
    std::uint32_t m_diagMask = 0;
    std::uint32_t m_diagGateway = 0;
    std::string m_settingsFolder;
    std::array<ops::PathSet, 4> m_pathSets;      // 0 general, 1-3 the models
    std::uint16_t m_modelIndex = 0;
    bool m_skipTimeRead = false;                 // DisableRead time
    bool m_skipCalibrationRead = false;          // DisableRead calibr
    bool m_skipClockCalibrationRead = true;      // DisableRead rtccalibr

    // Identification results
    int m_kind = -1;                             // kind letter or -1
    bool m_programmerRunning = true;
    std::uint32_t m_coprocessors = 0;
    std::uint32_t m_programmerVersion = 0;       // V for the programmer, else 0
    std::string m_description;                   // kind, version, coprocessors
    std::string m_mac;
    std::string m_serial;
    std::string m_serialExtra;
    std::string m_modelText;
    std::string m_matchText;                     // raw passport bytes
    std::string m_modelNumber;                   // "334", "336", "337" or empty
    std::size_t m_passportLength = 0;

    // Time: the displayed time is m_timeZone hours ahead of the device clock.
    int m_timeZone = 3;
    std::string m_deviceTimeText;
    std::string m_pcTimeText;
    long long m_timeDifference = 0;              // device - PC, seconds

protected:
    lnk::CFWSend_win m_send;
    lnk::CFWSend_Driver_TCP m_tcp;
    lnk::CFWSend_Driver_COM m_com;

private:
    void closeActiveTransport();
    void attach(lnk::CFWSend_Driver& driver);

    lnk::CFWSend_Driver& activeDriver();
    bool openDriver(lnk::CFWSend_Driver& driver, const std::string& name, std::uint32_t number);

    lnk::CFWSend_Driver* m_customDriver = nullptr;
    lnk::CProgressSink* m_progress = nullptr;
    CPrompt* m_prompt = nullptr;
    lnk::CSystemTiming m_systemTiming;
    lnk::CTiming* m_timing = &m_systemTiming;
    std::unique_ptr<lnk::CProgressSink> m_promptSink;
    std::unique_ptr<CPrompt> m_silentPrompt;
    std::vector<std::uint8_t> m_passport;
};

} // namespace session
