// SIGTERM and SIGINT turned into a call on the main thread: the signal
// handler only writes one byte into a pipe, whose reading end a socket
// notifier watches; the callback then runs from the event loop. One object
// at a time; the handlers it replaced come back when it goes.
#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

class CQuitSignals : public QObject
{
    Q_OBJECT

public:
    // Installs the handlers; the callback gets the signal number.
    explicit CQuitSignals(const std::function<void(int signal)>& callback, QObject* parent = nullptr);
    ~CQuitSignals() override;
    CQuitSignals(const CQuitSignals&) = delete;
    CQuitSignals& operator=(const CQuitSignals&) = delete;

    // Whether the pipe and the handlers are in place.
    bool IsInstalled() const { return mNotifier != nullptr; }

private:
    void ReadSignals();

    std::function<void(int)> mCallback;
    QSocketNotifier* mNotifier = nullptr;
};
