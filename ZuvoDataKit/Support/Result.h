#pragma once

#include <utility>
#include <variant>

// A value or the error that stopped it from being made. Callers must look before they
// take: value() on an error (or error() on a value) is a programming error.
template <class T, class E>
class Result
{
public:
    Result(T value) : m_state(std::in_place_index<0>, std::move(value)) {}
    Result(E error) : m_state(std::in_place_index<1>, std::move(error)) {}

    bool ok() const { return m_state.index() == 0; }
    explicit operator bool() const { return ok(); }

    T &value() & { return std::get<0>(m_state); }
    const T &value() const & { return std::get<0>(m_state); }
    // By value, so that `for (x : f().value())` does not walk a destroyed temporary.
    T value() && { return std::get<0>(std::move(m_state)); }
    const E &error() const { return std::get<1>(m_state); }

    T valueOr(T fallback) const { return ok() ? std::get<0>(m_state) : std::move(fallback); }

private:
    std::variant<T, E> m_state;
};

// For operations that give nothing back but may fail.
template <class E>
class Result<void, E>
{
public:
    Result() = default;
    Result(E error) : m_failed(true), m_error(std::move(error)) {}

    bool ok() const { return !m_failed; }
    explicit operator bool() const { return ok(); }
    const E &error() const { return m_error; }

private:
    bool m_failed = false;
    E m_error{};
};
