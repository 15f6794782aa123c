#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGTERM and SIGINT (a logout, a shutdown, Ctrl+C in a terminal) into a signal on the
// main thread, so that the program ends the way Quit ends it, store saved, instead of being
// cut off. The handler only writes a byte to a pipe; everything else runs in the event loop.
// One listener at a time; it gives the signals their default action back when it goes.
class TerminationSignals final : public QObject
{
    Q_OBJECT

public:
    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;

    // False where the signals cannot be caught (no pipe); they then end the program as before.
    bool isListening() const { return m_notifier != nullptr; }

signals:
    void received(int signalNumber);

private:
    void readSignals();

    QSocketNotifier *m_notifier = nullptr;
};
