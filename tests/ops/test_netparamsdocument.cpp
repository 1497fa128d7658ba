/*
 * Checks that network parameters become a Windows-1251 XML document with CR LF lines, and that
 * such a document reads back. Output is compared literally or by round trip, and each written
 * document also goes to xmllint as an outside test of well-formedness. Reading fills only the
 * fields the document supplies, so each parse starts from known values and the result is compared
 * whole.
 */
#include "ops/netparamsdocument.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

using ops::NetParams;

// xmllint --noout as an outside judge of well-formedness.
bool xmllintAccepts(const std::string& text)
{
    // mkstemp replaces the XXXXXX and creates the file; the descriptor is closed and the file
    // reopened as a stream to write the text.
    char path[] = "/tmp/netparamsXXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0)
        return false;
    close(fd);
    std::ofstream(path, std::ios::binary) << text;
    const std::string command = std::string("xmllint --noout ") + path + " 2>/dev/null";
    // xmllint --noout exits with 0 only for a well-formed file; its messages are sent to
    // /dev/null.
    const int rc = std::system(command.c_str());
    std::remove(path);
    return rc == 0;
}

TEST(NetParamsDocument, WrittenWithoutDiagnosticBranch)
{
    NetParams p;
    // Port 0 comes out as 80 in the expected text.
    p.port = 0;
    // The first octet is the top byte: 0xC0A80102 is 192.168.1.2.
    p.address = 0xC0A80102;
    p.mask = 0xFFFFFF00;
    p.gateway = 0xC0A80101;
    const std::string text = ops::buildNetParamsDocument(p);
    EXPECT_EQ(text,
              "<?xml version=\"1.0\" encoding=\"Windows-1251\" ?>\r\n"
              "<zelom3>\r\n"
              "  <TCPIP>\r\n"
              "    <Ethernet>\r\n"
              "      <Enable>1</Enable>\r\n"
              "      <Port>80</Port>\r\n"
              "      <Address>192.168.1.2</Address>\r\n"
              "      <Mask>255.255.255.0</Mask>\r\n"
              "      <Gateway>192.168.1.1</Gateway>\r\n"
              "    </Ethernet>\r\n"
              "  </TCPIP>\r\n"
              "</zelom3>\r\n");
    EXPECT_TRUE(xmllintAccepts(text));
}

TEST(NetParamsDocument, RoundTripWithDiagnosticInterface)
{
    NetParams p;
    p.port = 8080;
    p.address = 0x0A000002;
    p.mask = 0xFF000000;
    p.gateway = 0x0A000001;
    p.diagAddress = 0xAC100005;
    p.diagMask = 0xFFFF0000;
    p.diagGateway = 0xAC100001;
    const std::string text = ops::buildNetParamsDocument(p);
    EXPECT_TRUE(xmllintAccepts(text));
    // Setting the diagnostic fields adds a Diag element that the first test's output lacks.
    EXPECT_NE(text.find("<Diag>"), std::string::npos);

    NetParams back;
    // A port unlike p's proves the parsed value overwrites it.
    back.port = 1;
    ASSERT_TRUE(ops::parseNetParamsDocument(text, back));
    EXPECT_EQ(back, p);
}

TEST(NetParamsDocument, ReadingKeepsWhatTheDocumentLacks)
{
    NetParams start;
    start.address = 0x01020304;
    start.diagAddress = 0x05060708;
    start.diagGateway = 0x0A0B0C0D;

    struct Case {
        const char* what;
        std::string text;
        bool parses;
        NetParams expected;
    };
    NetParams onlyPortAndMask = start;
    onlyPortAndMask.port = 1234;
    onlyPortAndMask.mask = 0xFFFF0000;
    NetParams diagOnly = start;
    diagOnly.diagMask = 0xFF000000;
    const Case cases[] = {
        {"not XML", "garbage <<<", false, start},
        {"empty", "", false, start},
        {"no TCPIP level", "<a><Ethernet><Port>1</Port></Ethernet></a>", true, start},
        {"port and mask; address does not parse",
         "<any><TCPIP><Ethernet><Port>1234</Port><Address>1.2.3.999</Address>"
         "<Mask>255.255.0.0</Mask></Ethernet></TCPIP></any>",
         true, onlyPortAndMask},
        {"diagnostic mask only; its port is ignored",
         "<z><Diag><TCPIP><Ethernet><Port>9</Port><Mask>255.0.0.0</Mask></Ethernet></TCPIP></Diag></z>", true,
         diagOnly},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NetParams p = start;
        EXPECT_EQ(ops::parseNetParamsDocument(c.text, p), c.parses);
        EXPECT_EQ(p, c.expected);
    }
}

} // namespace
