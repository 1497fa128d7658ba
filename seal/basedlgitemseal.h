// The page interface of the seal dialog. The page data classes implement loading and
// clearing; a window's page derives from them and overrides updateControls (and, on the
// time page, the picker operations) to move the data into and out of its controls.
#pragma once

#include "seal/sealtime.h"

namespace seal {

class CBaseDlgESeal;

class CBaseDlgItemSeal {
public:
    virtual ~CBaseDlgItemSeal() = default;

    // Which page layout a window builds for this page.
    virtual int templateId() const = 0;
    virtual const char* tabTitle() const = 0;
    // Clear the data, load it with an operation of its own, show it. False when the load failed.
    virtual bool refresh();
    // The first show loads the page; every show recomputes and writes the controls.
    // False only when that first load failed.
    virtual bool show();
    virtual void clear() = 0;
    // The page's load sequence; ownOperation brackets it in a session operation of its own.
    virtual bool load(bool ownOperation) = 0;
    // A window copies its edits (the zone, the pickers) into the data here.
    virtual void readFields() {}
    // Time page only: the pickers' fields in and out.
    virtual void setDateTimePickers(const DateTimeFields&) {}
    virtual DateTimeFields dateTimePickers() const { return {}; }

    // The context is owned by the dialog and outlives the page.
    void setContext(CBaseDlgESeal* seal) { m_seal = seal; }
    CBaseDlgESeal* context() const { return m_seal; }
    bool loaded() const { return m_loaded; }

    enum { kTimePageTemplate = 1, kJournalPageTemplate = 2 };

protected:
    // Data that follows from what was loaded (the time page's clock fields and listing).
    virtual void recompute() {}
    // A window writes the page data into its controls here.
    virtual void updateControls() {}

    CBaseDlgESeal* m_seal = nullptr;
    bool m_loaded = false;
};

} // namespace seal
