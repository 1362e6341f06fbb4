#pragma once

// How the file layer reports a failure: an error number with a description, as a value that the
// compiler makes every caller look at. A failure left unreported is left so by ignoreFailure,
// which says why where it is called.

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace platform {

// Error numbers the core knows, as the desktop the system comes from gives them: 75 for a file or
// folder that may not be read or written (a read-only file or medium, no permission), 70 for a
// file another program holds. A description is the number's own text, one phrase.
inline constexpr int ErrOutOfMemory = 7;
inline constexpr int ErrFileNotFound = 53;
inline constexpr int ErrFileAlreadyExists = 58;
inline constexpr int ErrDiskFull = 61;
inline constexpr int ErrPermissionDenied = 70;
inline constexpr int ErrPathFileAccess = 75;
inline constexpr int ErrPathNotFound = 76;

struct [[nodiscard]] FileError {
    int code = 0;  // 0: no error
    std::string description;

    bool failed() const { return code != 0; }
};

// Leaves a failure unreported on purpose; why tells the reader the reason, in the code.
inline void ignoreFailure(const FileError& /*error*/, std::string_view /*why*/) {}

// A value, or the failure that kept it from being had. The value is there exactly when
// failed() is false.
template <typename T>
class [[nodiscard]] Result {
public:
    Result(T value) : value_(std::move(value)) {}
    Result(FileError error) : error_(std::move(error)) {}

    bool failed() const { return !value_.has_value(); }
    const FileError& error() const { return error_; }
    const T& operator*() const { return *value_; }
    T& operator*() { return *value_; }
    const T* operator->() const { return &*value_; }

private:
    std::optional<T> value_;
    FileError error_;
};

}  // namespace platform
