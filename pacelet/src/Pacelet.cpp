#include "pacelet/Pacelet.h"

#include "pacelet/ProgressWatcher.h"

#include <QApplication>
#include <QByteArray>
#include <QDebug>
#include <QFuture>
#include <QProgressDialog>
#include <QString>
#include <QtConcurrent/QtConcurrentRun>

#include <initializer_list>

namespace {

// One debug line whose items are each followed by a space, trailing one
// included: Qt 6's stream would only separate them and drop the last space.
void debugLine(std::initializer_list<const char*> items)
{
    QByteArray line;
    for (const char* item : items) {
        line += item;
        line += ' ';
    }
    qDebug().noquote().nospace() << line.constData();
}

// Without a cancel button Escape would reach QDialog's reject, which hides
// the dialog and ends its loop although 100 never came: only 100 or closing
// the window ends it.
class ProgressDialog : public QProgressDialog {
public:
    void reject() override {}
};

}  // namespace

extern "C" void runWithProgress(int argc, char** argv, ProgressWorker worker, const char* fileName)
{
    // A second application object would leave the caller's qApp null once
    // destroyed.
    if (QCoreApplication::instance()) {
        qDebug().noquote().nospace() << "runWithProgress: an application object already exists; nothing run";
        return;
    }
    QApplication app(argc, argv);
    QProgressDialog* dialog = new ProgressDialog();
    dialog->setLabelText(QString::fromLatin1("Progressing file %1 ...").arg(QString::fromLatin1(fileName), 0, QLatin1Char(' ')));
    ProgressWatcher* watcher = new ProgressWatcher();
    // By signature text: the signal is protected. Emitted on the worker's
    // thread, each value reaches setValue queued on this one.
    QObject::connect(watcher, SIGNAL(progressValueChanged(int)), dialog, SLOT(setValue(int)), Qt::AutoConnection);
    dialog->setRange(0, 100);
    ProgressWatcher::progressInstance = watcher;
    QFuture<int> done = QtConcurrent::run(QThreadPool::globalInstance(), worker, fileName,
                                          &ProgressWatcher::progressChangeWrapper);
    dialog->setCancelButton(nullptr);
    dialog->exec();
    debugLine({"Canceled ? ", dialog->wasCanceled() ? "true" : "false"});

    // The worker may outlive the dialog (closed window, or work after 100):
    // it must be done with the watcher and with fileName before they go. An
    // exception it threw is dropped with its result.
    try {
        done.waitForFinished();
    } catch (...) {
    }
    ProgressWatcher::progressInstance = nullptr;
    delete watcher;
    delete dialog;
}

int test(const char* name, ProgressCallback progress)
{
    for (int step = 0; step < 110; step += 10) {
        volatile int counter = 0;
        for (int i = 0; i < 40000000; ++i)
            counter = counter + 1;
        if (progress)
            progress(step);
    }
    debugLine({"test done for ", name});
    return 0;
}

int qMain(int argc, char** argv)
{
    runWithProgress(argc, argv, test, "a test string");
    return 0;
}
