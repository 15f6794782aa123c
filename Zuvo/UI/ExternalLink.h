#pragma once

#include <QUrl>

#include <functional>

class QWidget;

// Opens an address outside the program, with what the desktop chooses for it: a web page,
// a mail, a downloaded file. When nothing takes it, the window of `from` (else the active
// window) says so and shows the address, which can be selected and copied from there.
namespace ExternalLink {

bool open(const QUrl &url, QWidget *from = nullptr);

// What hands the address to the desktop (QDesktopServices::openUrl unless replaced; none
// puts that back). Tests use it: the machine that runs them may have no browser.
using Opener = std::function<bool(const QUrl &)>;
void setOpener(Opener opener);

} // namespace ExternalLink
