/*
 * Loads pages lazily: show loads only when nothing has been loaded, and refresh sets m_loaded
 * before its load so that show does not load again.
 */
#include "seal/basedlgitemseal.h"

namespace seal {

bool CBaseDlgItemSeal::refresh()
{
    clear();
    m_loaded = true;
    bool ok = load(true);
    show();
    return ok;
}

bool CBaseDlgItemSeal::show()
{
    if (!m_loaded) {
        // The flag is set before the load, so a failed first load is not retried on later shows.
        m_loaded = true;
        if (!load(true))
            return false;
    }
    recompute();
    updateControls();
    return true;
}

} // namespace seal
