// The settings file "Ravelin.xml" and the start-up choice between it and a
// batch command line.
#include <algorithm>
#include <cstdlib>

#include "ops/imagekind.h"
#include "ops/matchcheck.h"
#include "session/devicetext.h"
#include "session/mybaseconnect.h"
#include "xml/numbertext.h"
#include "xml/xmldocument.h"
#include "xml/xmlfile.h"
#include "xml/xmlnode.h"

namespace session {

namespace {

const char* const kSettingsFile = "Ravelin.xml";
// Entry i names the element for path set i.
const char* const kPathSetElements[4] = {"Config", "Config_34", "Config_36", "Config_37"};

std::string childText(const xml::XmlNode& parent, const char* name)
{
    const xml::XmlNode* child = xml::FindChild(parent, name);
    // A missing child gives an empty string; a present text passes through settingsText, so
    // Windows-1251 bytes become UTF-8.
    return child ? settingsText(child->text()) : std::string();
}

// A number element; the value is changed only when its text parses.
bool parseNumberChild(const xml::XmlNode& parent, const char* name, std::int32_t& out)
{
    const xml::XmlNode* child = xml::FindChild(parent, name);
    std::int32_t value = 0;
    // The caller's value is untouched on a missing or unparsable text, so callers preset a
    // default: an absent BootSpeed keeps 57600.
    if (!child || !xml::ParseNumberText(child->text(), value))
        return false;
    out = value;
    return true;
}

// Address, Mask and Gateway children; a text that does not parse leaves what
// the parser left, as the settings file has always been read.
void readAddresses(const xml::XmlNode& parent, std::uint32_t& address, std::uint32_t& mask, std::uint32_t& gateway)
{
    // Each of the three is optional; a missing element leaves its value as it was.
    if (const xml::XmlNode* n = xml::FindChild(parent, "Address"))
        xml::ParseIPv4Text(n->text(), address);
    if (const xml::XmlNode* n = xml::FindChild(parent, "Mask"))
        xml::ParseIPv4Text(n->text(), mask);
    if (const xml::XmlNode* n = xml::FindChild(parent, "Gateway"))
        xml::ParseIPv4Text(n->text(), gateway);
}

// A DisableRead flag: its leading decimal number, when the attribute has a text.
void readFlag(const xml::XmlNode& node, const char* name, bool& flag)
{
    const auto value = node.attributes().find(name);
    // A missing or empty attribute keeps the flag as it is, so rtccalibr stays true by default.
    if (!value || value->empty())
        return;
    // atoi reads the leading decimal digits: "1x" sets the flag, while "abc" gives 0 and clears
    // it.
    flag = std::atoi(std::string(*value).c_str()) != 0;
}

// Example: -1 becomes 0, and 115200 passes unchanged.
std::uint32_t speedOf(std::int32_t value)
{
    // A negative speed in the file is no speed at all; the port then refuses it.
    return value < 0 ? 0u : static_cast<std::uint32_t>(value);
}

} // namespace

bool CMyBaseConnect::LoadStartup(const std::string& folder, const std::vector<std::string>& args)
{
    std::string dir = folder;
    // Backslashes become forward slashes and a trailing slash is added, so "C:\dir" becomes
    // "C:/dir/" before file names are joined to it.
    std::replace(dir.begin(), dir.end(), '\\', '/');
    if (!dir.empty() && dir.back() != '/')
        dir += '/';

    // args[0] is the program name: with it alone the default file in the folder is read, and with
    // one more argument that argument is the settings path, used as given.
    if (args.size() < 2)
        return LoadSettings(dir + kSettingsFile, dir);
    if (args.size() == 2)
        return LoadSettings(args[1], dir);

    std::string error;
    // The program name is dropped before parsing; the base refuses and reports its first argument
    // as the error.
    if (ParseCommandLine(std::vector<std::string>(args.begin() + 1, args.end()), error))
        return true;
    // Only the command-line path shows a message; settings-file failures return false silently.
    prompt().messageBox("Ошибка в командной строке!\r\n" + error, Icon::Error);
    return false;
}

bool CMyBaseConnect::LoadSettings(const std::string& path, const std::string& folder)
{
    // The folder is recorded before the load, so it is set even when the file cannot be read.
    m_settingsFolder = folder;
    xml::XmlDocument doc;
    // A failed load returns before any field changes, so every setting keeps its previous value.
    if (!xml::loadFile(doc, path, false).ok())
        return false;
    const xml::XmlNode& root = doc.root;

    if (const xml::XmlNode* n = xml::FindChild(root, "DefaultAddr"))
        m_address = settingsText(n->text());

    // BootSpeed is read only when BootCOM exists, and a missing or unparsable BootSpeed resets it
    // to 57600.
    if (const xml::XmlNode* n = xml::FindChild(root, "BootCOM")) {
        m_bootPort = settingsText(n->text());
        std::int32_t speed = 57600;
        parseNumberChild(root, "BootSpeed", speed);
        m_bootSpeed = speedOf(speed);
    }

    if (const xml::XmlNode* n = xml::FindChild(root, "DefaultCOM")) {
        std::int32_t speed = 57600;
        parseNumberChild(root, "DefaultSpeed", speed);
        // The serial port goes through the hook; the base stores it, and a window may also select
        // it in its lists.
        OnSetSerialPort(settingsText(n->text()), speedOf(speed));
    }

    std::int32_t flag = 0;
    // Only a parsable DisableHardware changes the flag; any nonzero value makes matchTextForWrite
    // return the no-check text.
    if (parseNumberChild(root, "DisableHardware", flag))
        m_hardwareCheckOff = flag != 0;

    if (const xml::XmlNode* n = xml::FindChild(root, "DisableRead")) {
        readFlag(*n, "time", m_skipTimeRead);
        readFlag(*n, "calibr", m_skipCalibrationRead);
        readFlag(*n, "rtccalibr", m_skipClockCalibrationRead);
    }

    if (const xml::XmlNode* n = xml::FindChild(root, "WriterConfig")) {
        // Port resets to 80 whenever WriterConfig is present; a parsed port is truncated to 16
        // bits, so 65616 becomes 80.
        m_writerPort = 80;
        std::int32_t port = 0;
        if (parseNumberChild(*n, "Port", port))
            m_writerPort = static_cast<std::uint16_t>(port);
        readAddresses(*n, m_writerAddress, m_writerMask, m_writerGateway);
    }

    if (const xml::XmlNode* n = xml::FindChild(root, "DiagConfig"))
        readAddresses(*n, m_diagAddress, m_diagMask, m_diagGateway);

    // Paths resolve against the folder, not the settings file's own directory when a path was
    // given on the command line.
    LoadPathSets(doc, folder);
    // The hook runs last, so an override sees every field already loaded.
    OnSettingsLoaded(doc);
    return true;
}

void CMyBaseConnect::LoadPathSets(const xml::XmlDocument& settings, const std::string& baseDir)
{
    // Set 0 is marked configured even when no Config element exists.
    m_pathSets[0].setConfigured(true);
    for (std::size_t i = 0; i < m_pathSets.size(); ++i) {
        const xml::XmlNode* config = xml::FindChild(settings.root, kPathSetElements[i]);
        if (!config)
            continue;
        ops::PathSet& set = m_pathSets[i];
        set.setConfigured(true);
        for (const ops::ImageKind& kind : ops::imageKinds())
            set.assign(kind.id, ops::resolveSettingsPath(childText(*config, kind.name), baseDir));
        // An empty small-writer path takes the writer path, so a Config_34 naming only the writer
        // uses it for both.
        if (set.path(ops::kSmallWriter).empty())
            set.assign(ops::kSmallWriter, set.path(ops::kWriter));
    }
}

ops::PathSet& CMyBaseConnect::currentPaths()
{
    // An out-of-range index falls back to set 0; GetPath repeats this rule because, being const,
    // it cannot call currentPaths.
    return m_pathSets[m_modelIndex < m_pathSets.size() ? m_modelIndex : 0];
}

const std::string& CMyBaseConnect::GetPath(int kindId) const
{
    return m_pathSets[m_modelIndex < m_pathSets.size() ? m_modelIndex : 0].path(kindId);
}

void CMyBaseConnect::SetPath(int kindId, const std::string& path)
{
    // Changes only the set chosen by the current model.
    currentPaths().setPath(kindId, path);
}

std::string CMyBaseConnect::matchTextForWrite() const
{
    // With DisableHardware set, the passport's raw match text is ignored.
    return m_hardwareCheckOff ? std::string(ops::kNoHardwareCheck) : m_matchText;
}

} // namespace session
