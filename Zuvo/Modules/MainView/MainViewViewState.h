#pragma once

#include <QString>

#include <optional>

// What the central area shows when no child module is in front: the progress of a first
// synchronisation, or a state text.
class MainViewViewState
{
public:
    enum class Kind {
        synchronizing,
        noSelection,
        searchingBoards,
        noMessage,
        // A first synchronisation could not start: the network cannot be reached.
        notReachable,
    };

    static MainViewViewState synchronizing(std::optional<double> minValue, std::optional<double> current,
        std::optional<double> max, const QString &message);
    static MainViewViewState noSelection() { return MainViewViewState(Kind::noSelection); }
    static MainViewViewState searchingBoards() { return MainViewViewState(Kind::searchingBoards); }
    static MainViewViewState noMessage() { return MainViewViewState(Kind::noMessage); }
    static MainViewViewState notReachable() { return MainViewViewState(Kind::notReachable); }

    Kind kind() const { return m_kind; }
    // The progress fields; set only for synchronizing.
    std::optional<double> minValue() const { return m_minValue; }
    std::optional<double> current() const { return m_current; }
    std::optional<double> max() const { return m_max; }
    const QString &message() const { return m_message; }

    bool operator==(const MainViewViewState &) const = default;

private:
    explicit MainViewViewState(Kind kind)
        : m_kind(kind)
    { }

    Kind m_kind;
    std::optional<double> m_minValue;
    std::optional<double> m_current;
    std::optional<double> m_max;
    QString m_message;
};
