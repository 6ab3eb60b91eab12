/*
 * Asks the X server about client windows through a shared Connection and turns the raw answers
 * into WindowFacts, window ids and frame rectangles. readWindows works in two passes, requests
 * first and replies second, then hands its finished list to fillClientPids for the windows that
 * still lack a process id. A property that is missing or of another type leaves its field at the
 * default rather than dropping the window; only a failed geometry reply does that. The smaller
 * functions answer one question each about the root window or a single client.
 */
#include "platform/x11/x11windowreader.h"

#include "platform/x11/x11bounds.h"

#include <QRect>

#include <xcb/res.h>

#include <limits>
#include <vector>

namespace platform::x11 {

namespace {

// ICCCM WM_STATE values.
constexpr quint32 iconicState = 3;

// The requests in flight for one window. readWindows keeps them in a vector parallel to its ids,
// so cookies[i] belongs to ids[i]. Each cookie has to be collected, since xcb holds on to a reply
// until somebody fetches or discards it.
struct Cookies {
    xcb_get_property_cookie_t pid, wmClass, netName, name, type, state, desktop, opacity, extents, actions,
        transientFor, wmState;
    xcb_get_geometry_cookie_t geometry;
    xcb_translate_coordinates_cookie_t origin;
};

// Takes the first listed type found in the table: a list of an unknown type followed by DIALOG
// gives Dialog. The transient flag counts only when there is no usable list at all.
WindowServer::Kind kindOf(Connection &c, const std::optional<Property> &types, bool transient)
{
    using Kind = WindowServer::Kind;
    const std::pair<Atom, Kind> known[] = {
        {Atom::NET_WM_WINDOW_TYPE_NORMAL, Kind::Normal},   {Atom::NET_WM_WINDOW_TYPE_DIALOG, Kind::Dialog},
        {Atom::NET_WM_WINDOW_TYPE_UTILITY, Kind::Utility}, {Atom::NET_WM_WINDOW_TYPE_TOOLBAR, Kind::Toolbar},
        {Atom::NET_WM_WINDOW_TYPE_MENU, Kind::Menu},       {Atom::NET_WM_WINDOW_TYPE_SPLASH, Kind::Splash},
        {Atom::NET_WM_WINDOW_TYPE_DOCK, Kind::Dock},       {Atom::NET_WM_WINDOW_TYPE_DESKTOP, Kind::Desktop},
    };
    const auto list = types ? types->cardinals(XCB_ATOM_ATOM) : std::nullopt;
    if (!list || list->isEmpty()) {
        // EWMH: without a type, a transient window is a dialog and any other managed window is normal.
        return transient ? Kind::Dialog : Kind::Normal;
    }
    // The list is in order of preference; the first type we know wins.
    for (quint32 type : *list)
        for (const auto &[atom, kind] : known)
            if (type == c.atom(atom))
                return kind;
    // Types were given but none is in the table. That differs from giving no type, so the
    // transient rule above does not apply.
    return Kind::Other;
}

// The process of each window's client as the X server knows it, for the windows that do not name their
// process (_NET_WM_PID) themselves, as older X clients do not. The X-Resource extension (1.2) tells the
// process of a client on this machine; a remote client, or a server without the extension, tells none.
void fillClientPids(Connection &c, QList<WindowFacts> &facts)
{
    xcb_connection_t *x = c.xcb();
    // xcb caches this answer and keeps ownership of it, so it must not be freed. The first call
    // for an extension may wait for the server.
    const xcb_query_extension_reply_t *res = xcb_get_extension_data(x, &xcb_res_id);
    if (!res || !res->present)
        return;
    // Only some windows are asked about, so each cookie travels with the index of its window. The
    // indexes stay right because facts is neither resized nor reordered here.
    std::vector<std::pair<qsizetype, xcb_res_query_client_ids_cookie_t>> asked;
    for (qsizetype i = 0; i < facts.size(); ++i) {
        if (facts[i].window.pid)
            continue;
        // X-Resource accepts any resource id of a client to identify it, so the window's own id is
        // enough. The mask limits the answer to the process id.
        const xcb_res_client_id_spec_t spec{facts[i].window.id, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
        asked.emplace_back(i, xcb_res_query_client_ids(x, 1, &spec));
    }
    for (const auto &[i, cookie] : asked) {
        // The caller has to free an error that xcb hands back, hence the second Reply. A refusal,
        // for instance because the window has vanished, just leaves this pid unset.
        xcb_generic_error_t *error = nullptr;
        Reply<xcb_res_query_client_ids_reply_t> reply(xcb_res_query_client_ids_reply(x, cookie, &error));
        Reply<xcb_generic_error_t> refused(error);
        if (!reply)
            continue;
        for (auto it = xcb_res_query_client_ids_ids_iterator(reply.get()); it.rem > 0; xcb_res_client_id_value_next(&it)) {
            // The value must be exactly one 32-bit word before it is read below; an empty value
            // would leave nothing to dereference.
            if (!(it.data->spec.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID)
                || xcb_res_client_id_value_value_length(it.data) != 1)
                continue;
            const quint32 pid = *xcb_res_client_id_value_value(it.data);
            // A number above 2147483647 would turn negative in a qint32, and 0 names no client
            // process, so both leave the pid unset.
            if (pid > 0 && pid <= quint32(std::numeric_limits<qint32>::max()))
                facts[i].window.pid = qint32(pid);
        }
    }
}

} // namespace

// Gives an empty list both when the property is missing and when it lists nothing.
// X11WindowServer::windows relies on that to switch from the stacking list to the plain one.
QList<xcb_window_t> rootWindowList(Connection &c, Atom which)
{
    const auto p = c.property(c.root(), c.atom(which));
    const auto ids = p ? p->cardinals(XCB_ATOM_WINDOW) : std::nullopt;
    return ids ? boundedWindowList(*ids) : QList<xcb_window_t>{};
}

std::optional<xcb_window_t> activeWindow(Connection &c)
{
    const auto p = c.property(c.root(), c.atom(Atom::NET_ACTIVE_WINDOW));
    const auto window = p ? p->cardinal(XCB_ATOM_WINDOW) : std::nullopt;
    if (!window || *window == XCB_WINDOW_NONE)
        return std::nullopt;
    return *window;
}

// Uses the same decoder as outerFrame and readWindows, so all three agree on a window's extents.
FrameExtents frameExtents(Connection &c, xcb_window_t window)
{
    return frameExtentsOf(c.property(window, c.atom(Atom::NET_FRAME_EXTENTS)));
}

// The extents request is sent ahead of the geometry request, so its answer is already on its way
// while geometry is awaited. The translation is sent and awaited after that.
std::optional<QRect> outerFrame(Connection &c, xcb_window_t window)
{
    xcb_connection_t *x = c.xcb();
    const auto extentsCookie = c.requestProperty(window, c.atom(Atom::NET_FRAME_EXTENTS), 4);
    Reply<xcb_get_geometry_reply_t> g(xcb_get_geometry_reply(x, xcb_get_geometry(x, window), nullptr));
    Reply<xcb_translate_coordinates_reply_t> o(
        xcb_translate_coordinates_reply(x, xcb_translate_coordinates(x, window, c.root(), 0, 0), nullptr));
    // Collected before the early return below, so that a vanished window leaves no unread reply
    // behind in xcb.
    const auto extentsProperty = c.property(extentsCookie);
    if (!g || !o)
        return std::nullopt;
    // Position comes from the translation and only the size from the geometry, whose x and y are
    // relative to the parent. A client at (5, 25) inside a frame window at (100, 100) reports 5
    // and 25 but translates to (105, 125), borders aside.
    return outerRect(o->dst_x, o->dst_y, g->width, g->height, frameExtentsOf(extentsProperty));
}

// The result can be shorter than ids, so an index into one does not fit the other; match windows
// by window.id instead.
QList<WindowFacts> readWindows(Connection &c, const QList<xcb_window_t> &ids)
{
    xcb_connection_t *x = c.xcb();
    // Send every request first and only then collect the answers: one round trip in all.
    std::vector<Cookies> cookies;
    cookies.reserve(size_t(ids.size()));
    for (xcb_window_t id : ids) {
        Cookies k;
        k.pid = c.requestProperty(id, c.atom(Atom::NET_WM_PID), 1);
        k.wmClass = c.requestProperty(id, XCB_ATOM_WM_CLASS, 256);
        k.netName = c.requestProperty(id, c.atom(Atom::NET_WM_NAME), 1024);
        k.name = c.requestProperty(id, XCB_ATOM_WM_NAME, 1024);
        k.type = c.requestProperty(id, c.atom(Atom::NET_WM_WINDOW_TYPE), 32);
        k.state = c.requestProperty(id, c.atom(Atom::NET_WM_STATE), 32);
        k.desktop = c.requestProperty(id, c.atom(Atom::NET_WM_DESKTOP), 1);
        k.opacity = c.requestProperty(id, c.atom(Atom::NET_WM_WINDOW_OPACITY), 1);
        k.extents = c.requestProperty(id, c.atom(Atom::NET_FRAME_EXTENTS), 4);
        k.actions = c.requestProperty(id, c.atom(Atom::NET_WM_ALLOWED_ACTIONS), 64);
        k.transientFor = c.requestProperty(id, XCB_ATOM_WM_TRANSIENT_FOR, 1);
        k.wmState = c.requestProperty(id, c.atom(Atom::WM_STATE), 2);
        k.geometry = xcb_get_geometry(x, id);
        k.origin = xcb_translate_coordinates(x, id, c.root(), 0, 0);
        cookies.push_back(k);
    }

    QList<WindowFacts> result;
    result.reserve(ids.size());
    for (qsizetype i = 0; i < ids.size(); ++i) {
        const Cookies &k = cookies[size_t(i)];
        // Every answer for this window is fetched before the geometry check can skip it, which
        // keeps requests and replies paired even for a window that is gone.
        const auto pid = c.property(k.pid);
        const auto wmClass = c.property(k.wmClass);
        const auto netName = c.property(k.netName);
        const auto name = c.property(k.name);
        const auto type = c.property(k.type);
        const auto state = c.property(k.state);
        const auto desktop = c.property(k.desktop);
        const auto opacity = c.property(k.opacity);
        const auto extents = c.property(k.extents);
        const auto actions = c.property(k.actions);
        const auto transientFor = c.property(k.transientFor);
        const auto wmState = c.property(k.wmState);
        xcb_generic_error_t *error = nullptr;
        Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(x, k.geometry, &error));
        Reply<xcb_generic_error_t> geometryError(error);
        // The old error already belongs to geometryError. Clearing the pointer makes sure
        // originError cannot take hold of the same one.
        error = nullptr;
        Reply<xcb_translate_coordinates_reply_t> origin(xcb_translate_coordinates_reply(x, k.origin, &error));
        Reply<xcb_generic_error_t> originError(error);
        if (!geometry)
            continue; // the window is gone

        WindowFacts f;
        WindowServer::Window &w = f.window;
        w.id = ids[i];
        // A pid of 0 counts as not given, which leaves the window to fillClientPids.
        if (const auto value = pid ? pid->cardinal(XCB_ATOM_CARDINAL) : std::nullopt; value && *value > 0)
            w.pid = qint32(*value);
        // Both names are set together or both stay empty, as decodeWmClass yields a pair or
        // nothing.
        if (const auto bytes = wmClass ? wmClass->bytes(XCB_ATOM_STRING) : std::nullopt)
            if (const auto pair = decodeWmClass(*bytes)) {
                f.instanceName = pair->first;
                f.className = pair->second;
            }
        // The EWMH name wins whenever it is readable as UTF8_STRING; WM_NAME is consulted only
        // otherwise.
        if (const auto text = netName ? netName->bytes(c.atom(Atom::UTF8_STRING)) : std::nullopt)
            w.title = decodeText(*text, true);
        else if (name) {
            // WM_NAME is Latin-1 as STRING; some clients put UTF-8 in it (with the UTF8_STRING type).
            if (const auto latin = name->bytes(XCB_ATOM_STRING))
                w.title = decodeText(*latin, false);
            else if (const auto utf8 = name->bytes(c.atom(Atom::UTF8_STRING)))
                w.title = decodeText(*utf8, true);
        }
        // A WM_TRANSIENT_FOR that is missing or 0 means not transient.
        const bool transient = transientFor && transientFor->cardinal(XCB_ATOM_WINDOW).value_or(0) != 0;
        w.kind = kindOf(c, type, transient);
        const auto states = state ? state->cardinals(XCB_ATOM_ATOM) : std::nullopt;
        const auto hasState = [&](Atom a) { return states && states->contains(c.atom(a)); };
        // ICCCM gives this property the type WM_STATE as well, so the same atom serves as its name
        // and its type.
        const auto icccmState = wmState ? wmState->cardinal(c.atom(Atom::WM_STATE)) : std::nullopt;
        // Either sign is enough. A missing WM_STATE is an empty optional, which never equals
        // iconicState.
        w.isMinimized = hasState(Atom::NET_WM_STATE_HIDDEN) || icccmState == iconicState;
        w.skipsTaskbar = hasState(Atom::NET_WM_STATE_SKIP_TASKBAR);
        w.isModal = hasState(Atom::NET_WM_STATE_MODAL);
        if (desktop)
            w.desktop = desktop->cardinal(XCB_ATOM_CARDINAL);
        // Scales the full 32-bit range to 0 to 1: 0xFFFFFFFF gives 1.0 and 0x7FFFFFFF about 0.5.
        if (const auto value = opacity ? opacity->cardinal(XCB_ATOM_CARDINAL) : std::nullopt)
            w.opacity = double(*value) / double(0xFFFFFFFFu);
        // Overwritten only when the list of actions is readable; a window without one keeps the
        // default of WindowServer::Window.
        if (const auto allowed = actions ? actions->cardinals(XCB_ATOM_ATOM) : std::nullopt)
            w.canClose = allowed->contains(c.atom(Atom::NET_WM_ACTION_CLOSE));
        // Without an origin the window is still reported, with an empty frameX11 that callers have
        // to check for.
        if (origin)
            f.frameX11 = outerRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height, frameExtentsOf(extents));
        result.push_back(std::move(f));
    }
    // Runs on the finished list because it stores indexes into it. This costs further requests
    // only for windows without a pid.
    fillClientPids(c, result);
    return result;
}

} // namespace platform::x11
