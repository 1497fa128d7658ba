#pragma once
// Generated pairs of device configurations for the round-trip test and the benchmark.
//
// A source configuration holds keyed sections (settings, long tag lists with nested limits,
// groups a few levels deep, SVG items), lists the tool carries whole (value tables, message
// lists, channel item lists), and sections whose names the tool synthesises (protocols with
// subscribers, start conditions, archives). Texts mix ASCII, Windows-1251 Cyrillic and the
// characters the writer escapes.
//
// The changed configuration keeps to what a difference file can carry: no reordering, added
// elements only at the end of their parent, no keyless elements among same-named siblings
// outside the lists carried whole, no change of letter case only, no change of a key or of
// what a synthesised name is made from.

#include <cstddef>
#include <random>

#include "xml/xmldocument.h"

namespace corvidgen {

class ConfigGenerator {
 public:
  explicit ConfigGenerator(unsigned seed) : m_random(seed) {}

  // About `elements` elements; lists of up to listLength siblings.
  xml::XmlDocument source(std::size_t elements, std::size_t listLength = 5000);
  // A copy of the source with about rate of its elements changed, added or removed.
  xml::XmlDocument changed(const xml::XmlDocument& source, double rate);

 private:
  std::string word();
  std::string freshName(const char* prefix);
  bool chance(double p);
  std::size_t below(std::size_t n);
  void fillTag(xml::XmlNode& tag);
  void mutateKeyed(xml::XmlNode& parent, double rate, int depth);
  void mutateList(xml::XmlNode& list);
  void changeAttributes(xml::XmlNode& element);

  std::mt19937 m_random;
  unsigned m_counter = 0;
};

}  // namespace corvidgen
