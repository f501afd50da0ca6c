#pragma once
// The one result type of file reading and writing: a value, or an error number
// with its message. Callers decide how to show the message.
#include <QString>
#include <optional>
#include <utility>

struct IoError {
    int code = 0; // the program's own error number (documented where it is shown)
    QString message; // the text for the user, complete
};

template <typename T> class IoResult {
public:
    static IoResult Ok(T value)
    {
        IoResult r;
        r.value_ = std::move(value);
        return r;
    }
    static IoResult Fail(int code, QString message)
    {
        IoResult r;
        r.error_ = IoError { code, std::move(message) };
        return r;
    }

    bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }
    const T& value() const { return *value_; }
    T& value() { return *value_; }
    T take() { return std::move(*value_); }
    const IoError& error() const { return error_; }

private:
    std::optional<T> value_;
    IoError error_;
};

// A result without a value.
struct IoDone { };
using IoStatus = IoResult<IoDone>;
