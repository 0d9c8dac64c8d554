#pragma once
// What a message decoder gives back: the message's values, or the error that makes
// the message unusable, as a value rather than thrown. Messages whose entries are
// taken one by one (list pages) keep the entries read before the error, because the
// console takes those as they came.
#include "base/ConsoleError.h"

#include <optional>

namespace Wire {

template <typename T> struct Decoded
{
    T value{};
    std::optional<ConsoleError> error;

    bool ok() const { return !error.has_value(); }
    const T &operator*() const { return value; }
    const T *operator->() const { return &value; }
};

} // namespace Wire
