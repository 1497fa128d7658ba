/*
 * Test helpers built on the XML reader and the tool's library. load parses inline text and runs
 * the load hooks, and every other document helper starts from it. flat and flatChildren call each
 * other to print a tree as one string. diff and apply chain load, KeySynthesis and then the
 * creator or the applier, and print the first document's children, because that document is the
 * one changed in place. wellFormed runs xmllint through the shell, readFile and tempFolder handle
 * files, and caseName turns a table row's description into a test name.
 */
#include "corvidtest.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "corvid/diffapplier.h"
#include "corvid/diffcreator.h"
#include "corvid/normalisation.h"
#include "xml/xmlreader.h"

namespace corvidtest {

xml::XmlDocument load(std::string_view text) {
  xml::XmlDocument document;
  const bool ok = xml::Parse(document, text, true);
  // A parse failure fails the test but does not end it: the partly filled document still goes
  // through the load hooks and back to the caller.
  EXPECT_TRUE(ok) << "line " << document.line << " code " << static_cast<int>(document.error)
                  << " in " << text;
  corvid::runLoadHooks(document);
  return document;
}

std::string flat(const xml::XmlNode& node) {
  std::string out = "<" + std::string(node.name());
  for (const xml::XmlAttribute attr : node.attributes()) {
    out += " " + std::string(attr.name) + "=\"" + std::string(attr.value) + "\"";
  }
  // An element with neither children nor text is printed self-closed. Text is printed only for
  // childless elements, so the text of an element with children never shows in the flat form.
  if (node.children().empty() && node.text().empty()) return out + "/>";
  out += ">";
  if (node.children().empty()) {
    out += node.text();
  } else {
    out += flatChildren(node);
  }
  return out + "</" + std::string(node.name()) + ">";
}

std::string flatChildren(const xml::XmlNode& node) {
  std::string out;
  for (const xml::XmlNode& child : node.children()) out += flat(child);
  return out;
}

std::string diff(std::string_view a, std::string_view b, bool attributesOnly) {
  xml::XmlDocument da = load(a);
  xml::XmlDocument db = load(b);
  // Keys are synthesised on both inputs, so sections with made-up names can pair. create then
  // writes the difference into da, which is why da's root is the one printed.
  corvid::KeySynthesis(da);
  corvid::KeySynthesis(db);
  corvid::DiffCreator(attributesOnly).create(da, db);
  return flatChildren(da.root);
}

std::string apply(std::string_view source, std::string_view difference, bool removeBeforeAdd) {
  xml::XmlDocument s = load(source);
  xml::XmlDocument d = load(difference);
  corvid::KeySynthesis(s);
  corvid::KeySynthesis(d);
  // apply changes s in place, so after it s holds the result.
  corvid::DiffApplier(removeBeforeAdd).apply(s, d);
  return flatChildren(s.root);
}

bool wellFormed(const std::string& path, bool differenceFile) {
  // If xmllint is not on the PATH, the check is skipped and counts as a pass.
  if (std::system("command -v xmllint >/dev/null 2>&1") != 0) return true;
  std::string checked = path;
  if (differenceFile) {
    std::string bytes = readFile(path);
    // Each " @" becomes " _", for example " @CMP=" becomes " _CMP=". The next search starts at the
    // same position, where the text is now " _", so the loop moves on.
    for (std::size_t at = bytes.find(" @"); at != std::string::npos; at = bytes.find(" @", at)) {
      bytes[at + 1] = '_';
    }
    // Only a .lint copy is rewritten, so the file under test keeps its bytes.
    checked = path + ".lint";
    std::ofstream(checked, std::ios::binary) << bytes;
  }
  return std::system(("xmllint --noout '" + checked + "' 2>/dev/null").c_str()) == 0;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string caseName(std::size_t index, const char* what) {
  std::string name = std::to_string(index);
  bool gap = true;
  // The length test runs before a character is taken, so the name can end at 49 characters.
  // Example: index 3 with "a-b c" gives "3", then "3_a", "3_a_b", "3_a_b_c".
  for (const char* c = what; *c && name.size() < 48; ++c) {
    const bool alnum = (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9');
    if (alnum) {
      if (gap) name += '_';
      name += *c;
    }
    gap = !alnum;
  }
  return name;
}

std::string tempFolder() {
  std::string pattern = ::testing::TempDir() + "corvidXXXXXX";
  // mkdtemp fills in the XXXXXX inside pattern's own buffer, so pattern becomes the created
  // folder's path; on failure the test is marked failed but the path is still returned.
  char* made = ::mkdtemp(pattern.data());
  EXPECT_NE(made, nullptr);
  return pattern + "/";
}

}  // namespace corvidtest
