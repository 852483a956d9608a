#pragma once
// Carries a worker's progress reports, made on the worker's thread, to the
// progress dialog as a signal (a queued call across the threads).

#include <QObject>

class ProgressWatcher : public QObject {
    Q_OBJECT

public:
    ProgressWatcher();
    ~ProgressWatcher() override;

    // The watcher that progressChangeWrapper emits through; null outside a run.
    static ProgressWatcher* progressInstance;

    // The progress callback handed to workers: emits progressValueChanged on
    // progressInstance, or does nothing when there is none.
    static void progressChangeWrapper(int value);

protected:
    // Protected, as the meta-object says: others reach it through its
    // signature text ("2progressValueChanged(int)").
    Q_SIGNAL void progressValueChanged(int progressValue);
};
