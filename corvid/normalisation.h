#pragma once
// Rewrites a configuration document in memory so that elements pair well: comments dropped,
// automatically numbered SVG process names neutralised, and synthesised "name" attributes for
// the known sections whose lists carry none. All texts are Windows-1251 bytes.

#include "xml/xmldocument.h"

namespace corvid {

// After every load (parsed or not): comments (and any stray "@check") removed at every depth,
// and every SVG "Item" with a "process" gets "#auto".
void runLoadHooks(xml::XmlDocument& document);

// Before every write: each "#auto" SVG process becomes "svg<n>", numbered on from the highest
// number already present.
void numberSvgProcesses(xml::XmlDocument& document);

// Adds "name" (at the front) to start-condition items, archives, subscribers and their
// channels, protocols and PPP adapters that lack one. Not run on the items document.
void KeySynthesis(xml::XmlDocument& document);

}  // namespace corvid
