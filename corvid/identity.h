#pragma once
// The three ways of finding an element's counterpart among the children of a parent. Each
// returns the first child in document order that qualifies, or the list's end.

#include "xml/xmlnode.h"

namespace corvid {

using NodeIt = xml::XmlNodeList::iterator;

// Same element name and the element's key set carried (see KeySet::matches). Passing over
// children already paired on a level is ChildIndex's job.
NodeIt matchByKey(xml::XmlNodeList& children, const xml::XmlNode& element);

// Same element name and every attribute of the element except "@CMP" present with an equal
// value (ignoring ASCII case); strict also wants the same number of attributes not counting
// "@CMP".
NodeIt matchByAttributes(xml::XmlNodeList& children, const xml::XmlNode& element, bool strict);

// By key when the element has a key set, else by the strict match by attributes.
NodeIt matchForRemoval(xml::XmlNodeList& children, const xml::XmlNode& element);

// Whether every attribute of a except "@CMP" is in b with an equal value (ignoring ASCII case);
// strict also wants the same count not counting "@CMP".
bool attributesContained(const xml::XmlNode& a, const xml::XmlNode& b, bool strict);

}  // namespace corvid
