// The least of the interactions on the open ring: Escape closes, Return carries out the selection, and an
// app's windows fan out from the window load of the opening. Presses and drags, drops, menus, the other
// fan-outs, keys and search replace these one file at a time.
#include "controller/ringcontroller.h"
#include "ringview/ringview.h"

#include <QKeyEvent>
#include <QPointer>

void RingController::wireInteractions()
{
}

void RingController::keyPressed(QKeyEvent *event)
{
    if (m_s.mode == RingMode::hidden)
        return;
    switch (event->key()) {
    case Qt::Key_Escape:
        close();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (m_s.selecting.selection)
            commit(*m_s.selecting.selection);
        else
            close();
        return;
    default:
        return;
    }
}

void RingController::rightClicked()
{
}

void RingController::trackDrag()
{
}

void RingController::searchMoved(geo::Point)
{
}

void RingController::endSearch()
{
    m_s.interaction.query.clear();
    m_s.interaction.found.clear();
    view()->setSearchText(std::nullopt);
    view()->setDimmedApps({});
}

std::optional<QList<WindowChip>> RingController::chips(int slot)
{
    if (slot < 0 || slot >= m_s.filling.apps.size() || !m_s.filling.windowsLoaded)
        return std::nullopt;
    return RingFilling::windowChips(m_s.filling.apps[slot], m_s.filling.loaded, m_s.filling.trusted);
}

void RingController::expand(int slot, const QList<WindowChip> &chips)
{
    view()->showChips(chips, slot, false);
    m_s.selecting.expandedApp = slot;
    note("expanded");
}

void RingController::loadWindows()
{
    const int session = ++m_s.filling.session;
    const QList<qint32> pids = RingFilling::pids(m_s.filling.apps);
    // After the ring's first frame: reading windows costs round trips to the window manager.
    QPointer<RingController> self(this);
    m_load->start(0, false, [self, session, pids] {
        if (!self || self->m_s.mode == RingMode::hidden || self->m_s.filling.session != session
            || !self->m_services.windowSource)
            return;
        auto &filling = self->m_s.filling;
        filling.loaded = self->m_services.windowSource(pids, filling.trusted);
        filling.windowsLoaded = true;
        self->m_lastCounts = filling.loaded.counts;
        self->view()->setWindowCounts(RingFilling::slotCounts(filling.apps, filling.loaded.counts));
    });
}

void RingController::loadBadges()
{
}
