#pragma once
// The configuration difference tool. Two device configurations (XML, Windows-1251 in memory)
// are normalised (normalisation.h), narrowed by an optional items file (itemsfile.h), paired
// element by element by their key sets (keyset.h, identity.h) and folded into a difference
// document whose elements carry marks in "@CMP" (diffcreator.h); a difference document is
// applied to a configuration to give the result (diffapplier.h). The Driver loads and writes
// the files and reports through a Reporter, so the dialog, corvid-cli and tests share it.

#include "corvid/commandline.h"
#include "corvid/diffapplier.h"
#include "corvid/diffcreator.h"
#include "corvid/driver.h"
#include "corvid/identity.h"
#include "corvid/itemsfile.h"
#include "corvid/keyset.h"
#include "corvid/marks.h"
#include "corvid/normalisation.h"
#include "corvid/options.h"
#include "corvid/reporter.h"
