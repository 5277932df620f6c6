#pragma once
// Completion events of the remote table client. The requests raise _select_complete and
// _insert_complete; the rest are there for tools built on the same client.
#include "platform/core/Event.h"

namespace quellix {

class _events {
public:
    static inline platform::Event<> _select_complete;
    static inline platform::Event<> _insert_complete;
    static inline platform::Event<> _update_complete;
    static inline platform::Event<> _delete_complete;
    static inline platform::Event<> _notification_confirm;
    static inline platform::Event<> _notification_cancel;

    static void clearNotification_subscribers() {
        _notification_confirm.clear();
        _notification_cancel.clear();
    }
};

}  // namespace quellix
