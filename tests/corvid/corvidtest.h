#pragma once
// Small helpers for the difference tool's tests: documents from inline text, a one-line form
// of a tree to compare against, and the create and apply steps without files.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "xml/xmldocument.h"

namespace corvidtest {

// Parses UTF-8 text (no declaration needed) and runs the load hooks; fails the test on a
// parse error.
xml::XmlDocument load(std::string_view text);

// The tree below the root on one line: <E a="v"><F/></E>..., attributes in order, text only
// for childless elements. Windows-1251 bytes as they are.
std::string flat(const xml::XmlNode& node);
std::string flatChildren(const xml::XmlNode& node);

// KeySynthesis on both, then creation; the difference's children in flat form.
std::string diff(std::string_view a, std::string_view b, bool attributesOnly = false);
// KeySynthesis on both, then application; the result's children in flat form.
std::string apply(std::string_view source, std::string_view difference, bool removeBeforeAdd = false);

// Runs xmllint --noout on the file; true when it passes or xmllint is missing. A difference
// file is checked with its "@" attribute names made legal first, since the format's reserved
// names are not XML names.
bool wellFormed(const std::string& path, bool differenceFile = false);

// A whole file's bytes (empty when it cannot be read).
std::string readFile(const std::string& path);

// A fresh empty folder for one test's files.
std::string tempFolder();

// A readable test name from a table row's "what": its words joined by underscores.
std::string caseName(std::size_t index, const char* what);
template <typename Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  return caseName(info.index, info.param.what);
}

}  // namespace corvidtest
