/*
 * Builds and parses the XML document that carries NetParams. Both directions use the same shape:
 * the root's TCPIP/Ethernet holds the main interface, and an optional Diag child holds its own
 * TCPIP/Ethernet for the diagnostic interface. Building creates nodes with FindOrAddChild and
 * writes them out through XmlWriter. Parsing overwrites only the fields whose elements are present
 * and parse.
 */
#include "ops/netparamsdocument.h"

#include "xml/xml.h"

namespace ops {
namespace {

// Enable is always written as 1, and a port of 0 is written as 80.
void addInterface(xml::XmlNode& parent, std::uint32_t port, std::uint32_t address, std::uint32_t mask,
                  std::uint32_t gateway)
{
    xml::XmlNode& ethernet = xml::FindOrAddChild(xml::FindOrAddChild(parent, "TCPIP"), "Ethernet");
    xml::SetTextUnsigned(xml::FindOrAddChild(ethernet, "Enable"), 1);
    xml::SetTextUnsigned(xml::FindOrAddChild(ethernet, "Port"), port == 0 ? 80 : port);
    xml::SetTextIPv4(xml::FindOrAddChild(ethernet, "Address"), address);
    xml::SetTextIPv4(xml::FindOrAddChild(ethernet, "Mask"), mask);
    xml::SetTextIPv4(xml::FindOrAddChild(ethernet, "Gateway"), gateway);
}

// Walks down to TCPIP and then Ethernet; a null parent, or a missing step, gives null.
const xml::XmlNode* ethernetOf(const xml::XmlNode* parent)
{
    if (parent)
        parent = xml::FindChild(*parent, "TCPIP");
    if (parent)
        parent = xml::FindChild(*parent, "Ethernet");
    return parent;
}

// nullopt distinguishes a missing element from one whose text is empty.
std::optional<std::string_view> childText(const xml::XmlNode& parent, std::string_view name)
{
    if (const xml::XmlNode* child = xml::FindChild(parent, name))
        return child->text();
    return std::nullopt;
}

// ParseIPv4Text leaves a partial value on failure; the field must keep its old one.
void readAddress(const xml::XmlNode& ethernet, std::string_view name, std::uint32_t& field)
{
    std::uint32_t value = 0;
    if (xml::ParseIPv4Text(childText(ethernet, name), value))
        field = value;
}

void readInterface(const xml::XmlNode& ethernet, std::uint32_t& address, std::uint32_t& mask,
                   std::uint32_t& gateway)
{
    readAddress(ethernet, "Address", address);
    readAddress(ethernet, "Mask", mask);
    readAddress(ethernet, "Gateway", gateway);
}

} // namespace

std::string buildNetParamsDocument(const NetParams& p)
{
    xml::XmlDocument doc;
    addInterface(doc.root, p.port, p.address, p.mask, p.gateway);
    // The Diag branch reuses the main port. It is written only for a non-zero diagnostic address,
    // so a diagnostic mask and gateway without an address are not written.
    if (p.diagAddress != 0)
        addInterface(xml::FindOrAddChild(doc.root, "Diag"), p.port, p.diagAddress, p.diagMask, p.diagGateway);
    // Names the root "zelom3" when it has no name yet.
    if (doc.root.name().empty())
        doc.root.setName("zelom3");
    std::string text;
    xml::XmlWriter writer(text);
    writer.WriteDeclaration(doc);
    writer.WriteNode(doc, doc.root, 0);
    return text;
}

bool parseNetParamsDocument(std::string_view text, NetParams& p)
{
    xml::XmlDocument doc;
    if (!xml::Parse(doc, text, false))
        return false;
    if (const xml::XmlNode* ethernet = ethernetOf(&doc.root)) {
        // The port is read into a signed 32-bit value and then stored as unsigned.
        std::int32_t port = 0;
        if (xml::ParseNumberText(childText(*ethernet, "Port"), port))
            p.port = static_cast<std::uint32_t>(port);
        readInterface(*ethernet, p.address, p.mask, p.gateway);
    }
    // Diagnostic fields come only from Diag/TCPIP/Ethernet, and no port is read there.
    if (const xml::XmlNode* ethernet = ethernetOf(xml::FindChild(doc.root, "Diag")))
        readInterface(*ethernet, p.diagAddress, p.diagMask, p.diagGateway);
    return true;
}

} // namespace ops
