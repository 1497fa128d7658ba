#pragma once
// DiffApplier: applies a difference document D to a source configuration S, which becomes the
// result. A removal pre-pass runs first, then the main pass; both documents arrive loaded and
// normalised, S is changed in place and D is consumed.

#include "corvid/childindex.h"
#include "xml/xmldocument.h"

namespace corvid {

class DiffApplier {
 public:
  // removeBeforeAdd ("-sadd"): an added element first removes its existing counterpart.
  explicit DiffApplier(bool removeBeforeAdd, Matching matching = Matching::Indexed)
      : m_removeBeforeAdd(removeBeforeAdd), m_matching(matching) {}

  // Marks outside the vocabulary (and the comparison's own "=" and "*=") change nothing.
  // Returns false only if a created element could not be inserted, which cannot happen here.
  bool apply(xml::XmlDocument& source, xml::XmlDocument& difference) const;

 private:
  void prePass(xml::XmlNode& dParent, xml::XmlNode& target) const;
  bool mainPass(xml::XmlNode& dParent, xml::XmlNode& target) const;

  bool m_removeBeforeAdd;
  Matching m_matching;
};

}  // namespace corvid
