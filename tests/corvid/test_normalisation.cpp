// Normalisation: comments, SVG process names, and the synthesised names of every section.

#include <gtest/gtest.h>

#include "corvid/normalisation.h"
#include "corvidtest.h"

namespace {

// Wraps the body in a zelom3 root, runs key synthesis over the whole document and returns the
// root's children flattened.
std::string synthesised(const std::string& body) {
  auto doc = corvidtest::load("<zelom3>" + body + "</zelom3>");
  corvid::KeySynthesis(doc);
  return corvidtest::flatChildren(doc.root);
}

// Loading alone drops comments at every depth, removes "@check", and sets "#auto" on Item
// processes under SVG. An Item without a process gains none, and a non-Item keeps its own.
TEST(LoadHooks, DropCommentsEverywhereAndNeutraliseSvgProcesses) {
  auto doc = corvidtest::load(
      "<r><!-- top --><A><!-- a --><B @check=\"1\">t</B></A><SVG><Item name=\"i\" process=\"svg7\"/>"
      "<Item name=\"j\"/><Other process=\"svg2\"/></SVG></r>");
  EXPECT_EQ(corvidtest::flatChildren(doc.root),
            R"(<A><B>t</B></A><SVG><Item name="i" process="#auto"/><Item name="j"/><Other process="svg2"/></SVG>)");
}

TEST(SvgNumbering, NumbersAutoOnFromTheHighest) {
  // Loading turns every process into "#auto", so the numbered ones are set afterwards.
  auto doc = corvidtest::load("<r><SVG><Item/><Item/><Item/><Item/></SVG></r>");
  const char* processes[] = {"#auto", "svg4", "#auto", "svg-3"};
  int i = 0;
  for (auto& item : doc.root.children().front().children()) item.attributes().set("process", processes[i++]);
  // The highest existing number is 4, so the "#auto" items get svg5 and svg6 in order and "svg-3"
  // stays. In the second document, loading has already made both processes "#auto", so numbering
  // starts at svg1.
  corvid::numberSvgProcesses(doc);
  EXPECT_EQ(corvidtest::flatChildren(doc.root),
            R"(<SVG><Item process="svg5"/><Item process="svg4"/><Item process="svg6"/><Item process="svg-3"/></SVG>)");

  auto fresh = corvidtest::load("<r><SVG><Item process=\"a\"/><Item process=\"b\"/></SVG></r>");
  corvid::numberSvgProcesses(fresh);
  EXPECT_EQ(corvidtest::flatChildren(fresh.root), R"(<SVG><Item process="svg1"/><Item process="svg2"/></SVG>)");
}

// The expected text shows the cases. A condition is named from the leading letters of its last "&"
// term: "U" from "U2 < 7", "b" from "b-1". The first two entries sharing a name get ">=" and "<=",
// and a third keeps the bare name. A lone name, and an entry with neither name nor condition, stay
// unchanged.
TEST(KeySynthesis, StartConditions) {
  EXPECT_EQ(synthesised(R"(<Relay><StartCondition>)"
                        R"(<Item condition="I1 &gt; 5 &amp; U2 &lt; 7"/>)"
                        R"(<Item condition="x"/><_Item condition="x"/><_Item condition="x"/>)"
                        R"(<Other/><Item name="y"/><Item name="y"/><Item a="1"/><Item name="z"/>)"
                        R"(</StartCondition></Relay>)"),
                "<Relay><StartCondition><Item name=\"U\" condition=\"I1 > 5 & U2 < 7\"/>"
                "<Item name=\"x>=\" condition=\"x\"/><_Item name=\"x<=\" condition=\"x\"/>"
                "<_Item name=\"x\" condition=\"x\"/><Other/><Item name=\"y>=\"/><Item name=\"y<=\"/>"
                "<Item a=\"1\"/><Item name=\"z\"/></StartCondition></Relay>");
  EXPECT_EQ(synthesised(R"(<Oscillographs><Oscillograph><StartCondition><Item condition="a&amp;b-1"/>)"
                        R"(</StartCondition></Oscillograph></Oscillographs>)"),
            "<Oscillographs><Oscillograph><StartCondition><Item name=\"b\" condition=\"a&b-1\"/>"
            "</StartCondition></Oscillograph></Oscillographs>");
}

TEST(KeySynthesis, ArchivesSubscribersAndChannels) {
  // An Archiv takes its name from the text of its Name child. An existing name is kept, an empty
  // Name gives an empty name, and no Name child gives no name.
  EXPECT_EQ(synthesised(R"(<Archives><Archiv><Name>day</Name></Archiv><Archiv name="k"><Name>x</Name></Archiv>)"
                        R"(<Archiv><Name/></Archiv><Archiv/></Archives>)"),
            R"(<Archives><Archiv name="day"><Name>day</Name></Archiv><Archiv name="k"><Name>x</Name></Archiv>)"
            R"(<Archiv name=""><Name/></Archiv><Archiv/></Archives>)");
  // A nameless Abonent gets its 1-based position (1 and 3; 2 is already named). InChan and OutChan
  // take the first List that has text, skipping one holding only an element.
  EXPECT_EQ(synthesised(R"(<Protocols><Protocol name="p"><AbonentList><Abonent/><Abonent name="s"/>)"
                        R"(<Abonent><InChans><InChan><List><X/></List><List>L1</List><List>L2</List></InChan>)"
                        R"(</InChans><OutChans><OutChan><List>O</List></OutChan></OutChans></Abonent>)"
                        R"(</AbonentList></Protocol></Protocols>)"),
            R"(<Protocols><Protocol name="p"><AbonentList><Abonent name="1"/><Abonent name="s"/>)"
            R"(<Abonent name="3"><InChans><InChan name="L1"><List><X/></List><List>L1</List><List>L2</List></InChan>)"
            R"(</InChans><OutChans><OutChan name="O"><List>O</List></OutChan></OutChans></Abonent>)"
            R"(</AbonentList></Protocol></Protocols>)");
}

TEST(KeySynthesis, ProtocolNames) {
  // Each row pairs a Protocol's children with the name expected. Type is lower-cased for IEC104, a
  // missing port leaves the colon, a server uses MyPort with "Srv", and a MODBUS TCP client or a
  // missing Type gets no name.
  struct Row {
    const char* children;
    const char* name;  // empty: none added
  } rows[] = {
      {"<Type>iec104</Type><Role>Client</Role><RemoteIP>10.0.0.1</RemoteIP><RemotePort>2404</RemotePort>",
       "iec104_10.0.0.1:2404"},
      {"<Type>IEC104</Type><Role>x</Role><RemoteIP>1.2.3.4</RemoteIP>", "iec104_1.2.3.4:"},
      {"<Type>IEC104</Type><Role>x</Role>", "iec104_"},
      {"<Type>IEC104</Type>", ""},
      {"<Type>IEC104</Type><Role>server</Role><MyPort>2404</MyPort>", "iec104_Srv_2404"},
      {"<Type>IEC104</Type><Role>Server</Role>", "iec104_Srv"},
      {"<Type>MODBUS</Type><Mode>RTU</Mode>", "MODBUS_RTU"},
      {"<Type>MODBUS</Type><Mode>RTU</Mode><Device>COM2</Device>", "MODBUS_RTU_COM2"},
      {"<Type>MODBUS</Type><Mode>TCP</Mode><Role>Client</Role>", ""},
      {"<Type>MODBUS</Type><Mode>TCP</Mode><Role>Server</Role>", "MODBUS_TCP_SRV"},
      {"<Type>IEC101</Type><Device>d</Device>", "iec101_d"},
      {"<Type>SPODES</Type>", "SPODES"},
      {"<Type>SPODES_INIT</Type><Device>d</Device>", "SPODES_initiative_d"},
      {"<Type>SET</Type><Device>d</Device>", "SET_d"},
      {"<Type>IEC61850</Type><Role>Slave</Role><MmsOutChans/>", "61850-mms"},
      {"<Type>IEC61850</Type><Role>Slave</Role>", ""},
      {"<Role>Server</Role>", ""},
  };
  // Each Protocol starts with only a="1". The expected name, if any, comes before it, and the
  // children must come out exactly as loading alone renders them.
  for (const Row& row : rows) {
    const std::string body = std::string("<Protocols><Protocol a=\"1\">") + row.children + "</Protocol></Protocols>";
    const std::string nameAttr = *row.name ? std::string(" name=\"") + row.name + "\"" : "";
    EXPECT_EQ(synthesised(body), "<Protocols><Protocol" + nameAttr + " a=\"1\">" +
                                     corvidtest::flatChildren(corvidtest::load(std::string("<r>") + row.children + "</r>").root) +
                                     "</Protocol></Protocols>")
        << row.children;
  }
}

// An IEC101 adapter is named from its lower-cased Mode plus "_" and ASDU when present. A UART is
// named from Mode plus "_" and its UART value. A UART without Mode, an already named UART and any
// other element stay unnamed or unchanged.
TEST(KeySynthesis, PppAdapters) {
  EXPECT_EQ(synthesised(R"(<AdapterPPP><IEC101 Mode="master"/><IEC101 Mode="SLAVE" ASDU="3"/>)"
                        R"(<IEC101 Mode="slave"/><UART Mode="m" UART="2"/><UART Mode="m"/><UART/>)"
                        R"(<Other Mode="x"/><UART name="u" Mode="m"/></AdapterPPP>)"),
            R"(<AdapterPPP><IEC101 name="iec101_master" Mode="master"/><IEC101 name="iec101_slave_3" Mode="SLAVE" ASDU="3"/>)"
            R"(<IEC101 name="iec101_slave" Mode="slave"/><UART name="m_2" Mode="m" UART="2"/><UART name="m" Mode="m"/><UART/>)"
            R"(<Other Mode="x"/><UART name="u" Mode="m"/></AdapterPPP>)");
}

}  // namespace
