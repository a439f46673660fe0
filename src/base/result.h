#pragma once

// The one way every layer reports a failure: a Result holds either the value
// or the error, never both and never neither. An error names its kind, for
// the code that branches on it, and its text, for the person or page that
// reads it. A module over a library that throws catches at that library's
// edge and answers a Result; nothing of its own is thrown.
//
//   Result<Folder, OsError> open(...);   // return folder; / return fail(error);
//   Result<void, OsError> remove(...);   // return {};     / return fail(error);
//
// KOV_TRY passes a failure up to the caller in one line, and otherwise gives
// the value (nothing for Result<void, E>):
//
//   KOV_TRY(remove(x));
//   auto folder = KOV_TRY(open(x));
//
// The enclosing function answers a Result whose error type can be made from
// the tried one's.

#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace kov {

// An error of one of a layer's kinds, with the text that says what happened.
template <class Kind>
struct Error {
  Kind kind;
  std::string text;
  bool operator==(const Error&) const = default;
};

// The error half of a result while it is being returned: `return fail(e);`.
template <class E>
struct Failure {
  E error;
};
template <class E>
Failure<std::decay_t<E>> fail(E&& error) {
  return {std::forward<E>(error)};
}

template <class T, class E>
class [[nodiscard]] Result {
 public:
  template <class U = T>
  requires std::is_constructible_v<T, U&&> Result(U&& value) : state_(std::in_place_index<0>, std::forward<U>(value)) {}
  template <class G>
  Result(Failure<G> failure) : state_(std::in_place_index<1>, std::move(failure.error)) {}

  bool has_value() const { return state_.index() == 0; }
  explicit operator bool() const { return has_value(); }

  const T& value() const& { return std::get<0>(state_); }
  T& value() & { return std::get<0>(state_); }
  T&& value() && { return std::get<0>(std::move(state_)); }
  const T& operator*() const& { return value(); }
  T& operator*() & { return value(); }
  const T* operator->() const { return &value(); }
  T* operator->() { return &value(); }
  template <class U>
  T value_or(U&& fallback) const& {
    return has_value() ? value() : static_cast<T>(std::forward<U>(fallback));
  }

  const E& error() const& { return std::get<1>(state_); }
  E&& error() && { return std::get<1>(std::move(state_)); }

 private:
  std::variant<T, E> state_;
};

template <class E>
class [[nodiscard]] Result<void, E> {
 public:
  Result() = default;
  template <class G>
  Result(Failure<G> failure) : error_(std::in_place, std::move(failure.error)) {}

  bool has_value() const { return !error_.has_value(); }
  explicit operator bool() const { return has_value(); }

  const E& error() const& { return *error_; }
  E&& error() && { return std::move(*error_); }

 private:
  std::optional<E> error_;
};

namespace detail {

template <class T, class E>
T take_value(Result<T, E>&& result) {
  return std::move(result).value();
}
template <class E>
void take_value(Result<void, E>&&) {}

}  // namespace detail

}  // namespace kov

// A GNU statement expression (gcc, clang): the one form that can both return
// from the enclosing function and yield a value.
#define KOV_TRY(...)                                                  \
  __extension__({                                                     \
    auto kov_tried = (__VA_ARGS__);                                   \
    if (!kov_tried) return ::kov::fail(std::move(kov_tried).error()); \
    ::kov::detail::take_value(std::move(kov_tried));                  \
  })
