#include "session/mybaseconnect.h"

#include <exception>

#include "session/neighbourcache.h"

namespace session {

namespace {

// The sink a session uses before the front end gives it one: errors still
// reach the user as prompt boxes, the rest is dropped.
class PromptSink : public lnk::CProgressSink {
public:
    explicit PromptSink(CMyBaseConnect& session) : m_session(session) {}
    void setCaption(const std::string&) override {}
    void setStatus(const std::string&) override {}
    void restart() override {}
    void showProgress(unsigned, const std::string&) override {}
    void showError(const std::string& text) override { m_session.prompt().messageBox(text, Icon::Error); }

private:
    CMyBaseConnect& m_session;
};

class SilentPrompt : public CPrompt {
public:
    void messageBox(const std::string&, Icon) override {}
    bool askYesNo(const std::string&, bool) override { return false; }
    std::string chooseFile(const std::string&, FileFilter, bool) override { return {}; }
};

} // namespace

CMyBaseConnect::CMyBaseConnect()
    : m_promptSink(std::make_unique<PromptSink>(*this)), m_silentPrompt(std::make_unique<SilentPrompt>())
{
    // The link's counted waits ("read, wait 1 ms after a miss") were tuned against a 16 ms timer
    // tick; with true 1 ms waits a device busy erasing FLASH between two status reports would be
    // given up after a quarter of a second. Waits still end as soon as input arrives.
    m_systemTiming.setWaitFloor(16);
    setTiming(nullptr);
    m_send.setProgress(&progress());
}

CMyBaseConnect::~CMyBaseConnect()
{
    if (m_connected)
        closeActiveTransport();
}

void CMyBaseConnect::OnSettingsLoaded(const xml::XmlDocument&) {}

// The window also selects the port in its lists; without a window the
// settings file's port is simply the one used.
void CMyBaseConnect::OnSetSerialPort(const std::string& name, std::uint32_t speed)
{
    m_serialPort = name;
    m_serialSpeed = speed;
}

void CMyBaseConnect::BeginOperation()
{
    EnableControls(false);
    progress().clearCancel();
}

void CMyBaseConnect::EndOperation(bool result, bool announce)
{
    if (!result && m_connected)
        CloseLink();
    EnableControls(true);
    if (result && announce)
        prompt().messageBox("Успешно выполнено", Icon::Information);
}

void CMyBaseConnect::ChooseBootLink(bool boot)
{
    CloseLink();
    m_transport = boot ? kTransportBoot : kTransportSerial;
}

void CMyBaseConnect::EnableControls(bool) {}
void CMyBaseConnect::OnClosePanel() {}
void CMyBaseConnect::OnRefresh() {}
void CMyBaseConnect::OnConnected() {}
void CMyBaseConnect::OnDisconnected() {}
void CMyBaseConnect::OnIdentified() {}
void CMyBaseConnect::OnNotify(int) {}

bool CMyBaseConnect::ParseCommandLine(const std::vector<std::string>& args, std::string& error)
{
    error = args.empty() ? std::string() : args.front();
    return false;
}

void CMyBaseConnect::setProgress(lnk::CProgressSink* progress)
{
    m_progress = progress;
    this->progress().setTiming(m_timing);
    m_send.setProgress(&this->progress());
    m_tcp.setProgress(&this->progress());
    m_com.setProgress(&this->progress());
}

lnk::CProgressSink& CMyBaseConnect::progress()
{
    return m_progress ? *m_progress : *m_promptSink;
}

CPrompt& CMyBaseConnect::prompt()
{
    return m_prompt ? *m_prompt : *m_silentPrompt;
}

void CMyBaseConnect::setTiming(lnk::CTiming* timing)
{
    m_timing = timing ? timing : &m_systemTiming;
    m_send.setTiming(m_timing);
    m_tcp.setTiming(m_timing);
    m_com.setTiming(m_timing);
    progress().setTiming(m_timing);
}

bool CMyBaseConnect::OpenLink(bool report)
{
    if (m_connected)
        return true;
    m_description.clear();
    m_modelText.clear();
    m_mac.clear();
    m_serial.clear();
    m_serialExtra.clear();
    m_deviceTimeText.clear();
    m_pcTimeText.clear();
    m_timeDifference = 0;
    m_fileList.clear();
    OnBeforeOpenLink();
    switch (m_transport) {
    case kTransportSerial: return OpenSerial(m_serialPort, m_serialSpeed, report);
    case kTransportBoot: return OpenSerial(m_bootPort, m_bootSpeed, report);
    default: return OpenNetwork(m_address, report);
    }
}

void CMyBaseConnect::attach(lnk::CFWSend_Driver& driver)
{
    driver.setTiming(m_timing);
    driver.setProgress(&progress());
    m_send.setDriver(&driver);
    m_send.setProgress(&progress());
    m_send.setTiming(m_timing);
}

bool CMyBaseConnect::OpenSerial(const std::string& name, std::uint32_t speed, bool report)
{
    m_linkIsNetwork = false;
    m_connected = false;
    if (!name.empty())
        m_connected = openDriver(m_customDriver ? *m_customDriver : static_cast<lnk::CFWSend_Driver&>(m_com), name,
                                 speed);
    if (!m_connected && report)
        prompt().messageBox("Ошибка открытия COM-порта!", Icon::Error);
    EnableControls(true);
    return m_connected;
}

bool CMyBaseConnect::OpenNetwork(const std::string& address, bool report)
{
    m_linkIsNetwork = true;
    m_connected = false;
    if (!address.empty()) {
        // A device replaced on the same address must be found afresh.
        flushNeighbour(address);
        m_connected =
            openDriver(m_customDriver ? *m_customDriver : static_cast<lnk::CFWSend_Driver&>(m_tcp), address, 0);
    }
    if (!m_connected && report)
        prompt().messageBox("Ошибка сетевого соединения!", Icon::Error);
    EnableControls(true);
    return m_connected;
}

bool CMyBaseConnect::openDriver(lnk::CFWSend_Driver& driver, const std::string& name, std::uint32_t number)
{
    attach(driver);
    try {
        return driver.Open(name, number);
    } catch (const std::exception&) {
        // A system error of the port: the same outcome as a port that would not open.
        return false;
    }
}

lnk::CFWSend_Driver& CMyBaseConnect::activeDriver()
{
    if (m_customDriver)
        return *m_customDriver;
    if (m_linkIsNetwork)
        return m_tcp;
    return m_com;
}

void CMyBaseConnect::closeActiveTransport()
{
    try {
        activeDriver().Close();
    } catch (const std::exception&) {
        // Closing a port that has gone away has nothing left to undo.
    }
}

void CMyBaseConnect::CloseLink()
{
    if (!m_connected)
        return;
    closeActiveTransport();
    m_connected = false;
    EnableControls(true);
    OnDisconnected();
}

} // namespace session
