// A drag source of our own that speaks XDND (version 5) from a separate X
// client, as a file manager does: it offers text/uri-list, moves over a
// point of the target window, reads whether the target would take the drop
// (its XdndStatus), and drops or leaves accordingly, answering the target's
// requests for the data all the while. Prints "accepted" or "refused", and
// after a drop "finished" once the target has said so.
// As a real source does, it owns the selection from a real server time and
// sends that time in its messages: a target fetching the data with an
// older time of its own would otherwise be refused it by the server.
// usage: xdnd_source WINDOW ROOT_X ROOT_Y URI...   (WINDOW in decimal or 0x hexadecimal)
// exit: 0 the handshake ran to its end, 1 the target never answered, 2 usage
#include <poll.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kPatience = std::chrono::seconds(20);

xcb_connection_t* g_x = nullptr;

xcb_atom_t Atom(const char* name) {
    const auto cookie = xcb_intern_atom(g_x, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(xcb_intern_atom_reply(g_x, cookie, nullptr),
                                                                        &std::free);
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

struct Atoms {
    xcb_atom_t aware = Atom("XdndAware"), enter = Atom("XdndEnter"), position = Atom("XdndPosition"),
               status = Atom("XdndStatus"), leave = Atom("XdndLeave"), drop = Atom("XdndDrop"),
               finished = Atom("XdndFinished"), selection = Atom("XdndSelection"), copy = Atom("XdndActionCopy"),
               uri_list = Atom("text/uri-list"), targets = Atom("TARGETS");
};

void Send(xcb_window_t to, xcb_atom_t type, std::uint32_t d0, std::uint32_t d1, std::uint32_t d2, std::uint32_t d3,
          std::uint32_t d4) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = to;
    message.type = type;
    const std::uint32_t data[5] = {d0, d1, d2, d3, d4};
    std::memcpy(message.data.data32, data, sizeof data);
    xcb_send_event(g_x, 0, to, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
    xcb_flush(g_x);
}

// A server time now, as the drag's start: what a property change on the
// source's own window is stamped with.
xcb_timestamp_t Server_Time(xcb_window_t source, const Atoms& atoms) {
    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(g_x, source, XCB_CW_EVENT_MASK, &mask);
    xcb_change_property(g_x, XCB_PROP_MODE_APPEND, source, atoms.selection, XCB_ATOM_ATOM, 32, 0, nullptr);
    xcb_flush(g_x);
    const auto deadline = Clock::now() + kPatience;
    while (Clock::now() < deadline) {
        std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> event(xcb_wait_for_event(g_x), &std::free);
        if (!event) break;
        if ((event->response_type & 0x7F) == XCB_PROPERTY_NOTIFY)
            return reinterpret_cast<xcb_property_notify_event_t*>(event.get())->time;
    }
    return XCB_CURRENT_TIME;
}

// Every message sent has reached the server before the source goes, as
// closing a display does: a message written just before the end is not lost.
void Finish() {
    std::free(xcb_get_input_focus_reply(g_x, xcb_get_input_focus(g_x), nullptr));
    xcb_disconnect(g_x);
}

// The target asks for what is dragged: the list, or which forms there are.
void Answer(const xcb_selection_request_event_t& request, const Atoms& atoms, const std::string& uri_list) {
    xcb_atom_t property = request.property == XCB_ATOM_NONE ? request.target : request.property;
    if (request.target == atoms.uri_list) {
        xcb_change_property(g_x, XCB_PROP_MODE_REPLACE, request.requestor, property, atoms.uri_list, 8,
                            static_cast<std::uint32_t>(uri_list.size()), uri_list.data());
    } else if (request.target == atoms.targets) {
        const xcb_atom_t offered[] = {atoms.targets, atoms.uri_list};
        xcb_change_property(g_x, XCB_PROP_MODE_REPLACE, request.requestor, property, XCB_ATOM_ATOM, 32, 2, offered);
    } else {
        property = XCB_ATOM_NONE;
    }
    xcb_selection_notify_event_t notify{};
    notify.response_type = XCB_SELECTION_NOTIFY;
    notify.time = request.time;
    notify.requestor = request.requestor;
    notify.selection = request.selection;
    notify.target = request.target;
    notify.property = property;
    xcb_send_event(g_x, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&notify));
    xcb_flush(g_x);
}

// Events until a client message of the given type comes to the source,
// answering data requests meanwhile; false when none came in time.
bool Wait_For(xcb_atom_t type, const Atoms& atoms, const std::string& uri_list, xcb_client_message_event_t& got) {
    const auto deadline = Clock::now() + kPatience;
    while (Clock::now() < deadline) {
        std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> event(xcb_poll_for_event(g_x), &std::free);
        if (!event) {
            if (xcb_connection_has_error(g_x)) return false;
            pollfd wait{xcb_get_file_descriptor(g_x), POLLIN, 0};
            poll(&wait, 1, 50);
            continue;
        }
        switch (event->response_type & 0x7F) {
            case XCB_SELECTION_REQUEST:
                Answer(*reinterpret_cast<xcb_selection_request_event_t*>(event.get()), atoms, uri_list);
                break;
            case XCB_CLIENT_MESSAGE: {
                const auto& message = *reinterpret_cast<xcb_client_message_event_t*>(event.get());
                if (message.type == type) {
                    got = message;
                    return true;
                }
                break;
            }
            default: break;
        }
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: xdnd_source WINDOW ROOT_X ROOT_Y URI...\n");
        return 2;
    }
    const auto target = static_cast<xcb_window_t>(std::strtoul(argv[1], nullptr, 0));
    const auto x = static_cast<std::uint32_t>(std::atoi(argv[2]));
    const auto y = static_cast<std::uint32_t>(std::atoi(argv[3]));
    std::string uri_list;
    for (int i = 4; i < argc; ++i) uri_list += std::string(argv[i]) + "\r\n";

    int screen_number = 0;
    g_x = xcb_connect(nullptr, &screen_number);
    if (xcb_connection_has_error(g_x)) {
        std::fprintf(stderr, "xdnd_source: no X display\n");
        return 2;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(g_x)).data;
    const Atoms atoms;
    const xcb_window_t source = xcb_generate_id(g_x);
    xcb_create_window(g_x, XCB_COPY_FROM_PARENT, source, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    const xcb_timestamp_t start = Server_Time(source, atoms);
    xcb_set_selection_owner(g_x, source, atoms.selection, start);

    // The version the target speaks, from its XdndAware.
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> aware(
        xcb_get_property_reply(g_x, xcb_get_property(g_x, 0, target, atoms.aware, XCB_ATOM_ATOM, 0, 1), nullptr),
        &std::free);
    if (!aware || xcb_get_property_value_length(aware.get()) < 4) {
        std::printf("refused (the window takes no drops)\n");
        Finish();
        return 0;
    }
    std::uint32_t version = *static_cast<std::uint32_t*>(xcb_get_property_value(aware.get()));
    if (version > 5) version = 5;

    Send(target, atoms.enter, source, version << 24, atoms.uri_list, XCB_ATOM_NONE, XCB_ATOM_NONE);
    Send(target, atoms.position, source, 0, (x << 16) | (y & 0xFFFF), start, atoms.copy);
    xcb_client_message_event_t status{};
    if (!Wait_For(atoms.status, atoms, uri_list, status)) {
        std::fprintf(stderr, "xdnd_source: no XdndStatus from the target\n");
        return 1;
    }
    if ((status.data.data32[1] & 1) == 0) {
        Send(target, atoms.leave, source, 0, 0, 0, 0);
        std::printf("refused\n");
        std::fflush(stdout);
        Finish();
        return 0;
    }
    std::printf("accepted\n");
    std::fflush(stdout);
    Send(target, atoms.drop, source, 0, start, 0, 0);
    xcb_client_message_event_t finished{};
    if (!Wait_For(atoms.finished, atoms, uri_list, finished)) {
        std::fprintf(stderr, "xdnd_source: no XdndFinished from the target\n");
        return 1;
    }
    std::printf("finished\n");
    Finish();
    return 0;
}
