#pragma once

#include <QString>

#include <optional>

// What the sign-in window shows: the site address form or the user name and password form
// (each with an optional error text), the site's own sign-in page, or the spinner.
class SignInWindowState
{
public:
    enum class Kind { webAuthentication, basicAuthentication, webPage, loading };

    static SignInWindowState webAuthentication(std::optional<QString> errorMessage = std::nullopt)
    {
        return SignInWindowState(Kind::webAuthentication, std::move(errorMessage));
    }
    static SignInWindowState basicAuthentication(std::optional<QString> errorMessage = std::nullopt)
    {
        return SignInWindowState(Kind::basicAuthentication, std::move(errorMessage));
    }
    static SignInWindowState webPage() { return SignInWindowState(Kind::webPage, std::nullopt); }
    static SignInWindowState loading() { return SignInWindowState(Kind::loading, std::nullopt); }

    Kind kind() const { return m_kind; }
    // Set (possibly to an empty text) only for the two forms.
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }

    bool operator==(const SignInWindowState &) const = default;

private:
    SignInWindowState(Kind kind, std::optional<QString> errorMessage)
        : m_kind(kind)
        , m_errorMessage(std::move(errorMessage))
    { }

    Kind m_kind;
    std::optional<QString> m_errorMessage;
};
