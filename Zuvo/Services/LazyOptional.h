#pragma once

#include <utility>

// A service built on first use and kept: not yet built, built and holding a value, or built
// and holding nothing (the builder gave a null pointer). Users do nothing in the last
// state; the builder never runs twice.
template <class Pointer>
class LazyOptional
{
public:
    template <class Builder>
    const Pointer &get(Builder &&build)
    {
        if (!m_built) {
            m_value = std::forward<Builder>(build)();
            m_built = true;
        }
        return m_value;
    }

    bool isBuilt() const { return m_built; }
    // Lets go of the value; the next get() builds anew.
    void reset()
    {
        m_value = Pointer{};
        m_built = false;
    }
    // The value without building it (null while not built).
    const Pointer &peek() const { return m_value; }

private:
    Pointer m_value{};
    bool m_built = false;
};
