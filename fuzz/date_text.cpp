#include "FuzzTarget.h"
#include "platform/DateTime.h"

QV_FUZZ_TARGET(date_text) {
    if (auto t = qv::DateTime::Parse(qv::fuzz::Text(data, size))) {
        // What parses must format and parse back to the same instant.
        auto again = qv::DateTime::Parse(t->Format());
        if (!again || again->Format() != t->Format()) __builtin_trap();
        (void)qv::DateTime::DiffSeconds(*t, t->AddSeconds(1800));
    }
    return 0;
}
