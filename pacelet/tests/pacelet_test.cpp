// runWithProgress makes its own application object: no test here makes one,
// but the one that shows it refuses to make a second.
#include "pacelet/Pacelet.h"
#include "pacelet/ProgressWatcher.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMetaMethod>
#include <QMetaObject>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QString>
#include <QTest>
#include <QThread>
#include <QWidget>
#include <QWindow>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

namespace {

// Guards lines, because debug messages can come from the worker's pool thread as well as the
// test's thread.
std::mutex linesMutex;
std::vector<std::string> lines;

// Keeps only debug-level messages, so warnings Qt prints during a run do not enter the lines the
// tests compare exactly.
void capture(QtMsgType type, const QMessageLogContext&, const QString& msg)
{
    if (type != QtDebugMsg)
        return;
    std::lock_guard<std::mutex> lock(linesMutex);
    lines.push_back(msg.toStdString());
}

// Clears the captured lines, runs run with capture installed, restores the previous handler, then
// returns a copy of what was captured.
std::vector<std::string> debugLinesOf(void (*run)())
{
    {
        std::lock_guard<std::mutex> lock(linesMutex);
        lines.clear();
    }
    const QtMessageHandler previous = qInstallMessageHandler(capture);
    run();
    qInstallMessageHandler(previous);
    std::lock_guard<std::mutex> lock(linesMutex);
    return lines;
}

// argv for runWithProgress, which takes char**; the array ends in a null pointer.
char arg0[] = "pacelet_test";
char* argv0[] = {arg0, nullptr};

// The default file name is the one the Label test's first case expects in the label.
void runWorker(ProgressWorker worker, const char* fileName = "abc")
{
    runWithProgress(1, argv0, worker, fileName);
}

// Runs f on the GUI thread, from the worker's thread, and waits for it.
template <typename F>
void onGuiThread(F f)
{
    // BlockingQueuedConnection makes the calling thread wait until f has run in the application
    // object's thread, so only the workers call this, from their pool thread.
    QMetaObject::invokeMethod(QCoreApplication::instance(), f, Qt::BlockingQueuedConnection);
}

// Looks the run's dialog up among the top-level widgets; null when none is open, which every
// caller checks.
QProgressDialog* theDialog()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QProgressDialog*>(w))
            return d;
    return nullptr;
}

// The 100 ends the dialog's loop with the run not cancelled.
int reportsZeroFiftyHundred(const char*, ProgressCallback progress)
{
    progress(0);
    progress(50);
    progress(100);
    return 0;
}

std::atomic<bool> sawWatcher{false};
// Records whether the watcher was installed before the worker started, then has the GUI thread
// close the dialog, which the run reports as cancelled.
int closesTheWindow(const char*, ProgressCallback)
{
    sawWatcher = ProgressWatcher::progressInstance != nullptr;
    // Queued, not blocking: close() runs inside the dialog's modal loop.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [] {
            // The dialog is looked up when the queued call runs on the GUI thread, not from the
            // worker.
            if (QProgressDialog* d = theDialog())
                d->close();
        },
        Qt::QueuedConnection);
    return 0;
}

// Written on the GUI thread and read by the test only after runWithProgress returns, which waits
// for the worker.
QString label;
int readsTheLabel(const char*, ProgressCallback progress)
{
    // The label is read while the dialog is still shown, before progress(100) ends it.
    onGuiThread([] {
        QProgressDialog* d = theDialog();
        label = d ? d->labelText() : QString("no dialog");
    });
    progress(100);
    return 0;
}

std::atomic<bool> workerDone{false};
std::string nameSeenLate;
int outlivesTheDialog(const char* name, ProgressCallback progress)
{
    progress(100);
    // The sleep lets the first 100 end the dialog's loop, so the second report arrives while
    // runWithProgress waits for the worker.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    progress(100);  // after the dialog closed: must find the watcher alive
    // Copying name this late checks that fileName still holds the caller's string; the test
    // overwrites it only after runWithProgress returns.
    nameSeenLate = name;
    workerDone = true;
    return 0;
}

// Escape pressed through the window system while the worker waits at 50;
// then the window is closed the same way.
std::atomic<bool> visibleAfterEscape{false};
int escapeThenClose(const char*, ProgressCallback progress)
{
    progress(50);
    onGuiThread([] {
        QProgressDialog* d = theDialog();
        if (!d || !d->windowHandle())
            return;
        // Sends Escape through the window system as a real key press would; processEvents delivers
        // it before visibility is read.
        QTest::keyClick(d->windowHandle(), Qt::Key_Escape);
        QCoreApplication::processEvents();
        visibleAfterEscape = d->isVisible();
    });
    // Queued: the close runs inside the dialog's modal loop, if it still runs.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [] {
            // Closing the window handle goes through the window system's close request, which the
            // dialog takes as a cancel.
            if (QProgressDialog* d = theDialog())
                d->windowHandle()->close();
        },
        Qt::QueuedConnection);
    return 0;
}

// Reports 50, has the window closed, and throws.
int throwsAfterFifty(const char*, ProgressCallback progress)
{
    // The close is queued before the throw; runWithProgress drops the exception while waiting, so
    // nothing reaches the test.
    progress(50);
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [] {
            if (QProgressDialog* d = theDialog())
                d->close();
        },
        Qt::QueuedConnection);
    throw std::runtime_error("worker failed");
}

std::atomic<int> workerCalls{0};
int countsItsCalls(const char*, ProgressCallback progress)
{
    // Counts the worker's starts, so a refused run shows as zero.
    ++workerCalls;
    progress(100);
    return 0;
}

// Calls runWithProgress from the worker's thread while a run goes on.
int callsRunWithProgress(const char*, ProgressCallback progress)
{
    // The application object of the outer run exists, so this inner call is refused and
    // countsItsCalls never starts.
    runWorker(countsItsCalls);
    progress(100);
    return 0;
}

// What the dialog looks like while the worker runs, and where and in what
// order the reported values reach its bar.
struct DialogSeen {
    bool found = false;
    int minimum = -1, maximum = -1;
    bool modal = false;
    // Counts push buttons; 0 means the dialog has no cancel button.
    int buttons = -1;
    std::vector<int> values;
    // Starts true and is and-ed with each value's thread check, so one value set off the dialog's
    // thread makes it false.
    bool onDialogThread = true;
};
// Filled on the GUI thread while the worker waits in onGuiThread, and read by the test after the
// run.
DialogSeen seen;
int inspectsTheDialog(const char*, ProgressCallback progress)
{
    onGuiThread([] {
        QProgressDialog* d = theDialog();
        QProgressBar* bar = d ? d->findChild<QProgressBar*>() : nullptr;
        if (!bar)
            return;
        seen.found = true;
        seen.minimum = d->minimum();
        seen.maximum = d->maximum();
        seen.modal = d->isModal();
        seen.buttons = static_cast<int>(d->findChildren<QPushButton*>().size());
        // Direct: the lambda runs on whichever thread setValue runs on.
        QObject::connect(
            bar, &QProgressBar::valueChanged, bar,
            [d](int v) {
                // Values are recorded in the order the bar receives them, on the thread where
                // setValue ran.
                seen.values.push_back(v);
                seen.onDialogThread = seen.onDialogThread && QThread::currentThread() == d->thread();
            },
            Qt::DirectConnection);
    });
    // Reported only after the connection exists, since onGuiThread returned once the lambda had
    // run.
    progress(30);
    progress(60);
    progress(100);
    return 0;
}

}  // namespace

TEST(Pacelet, ClosesAtHundredNotCancelled)
{
    const auto out = debugLinesOf([] { runWorker(reportsZeroFiftyHundred); });
    ASSERT_EQ(out.size(), 1u);
    // debugLine adds a space after each item, and the first item ends in one: "Canceled ? " + ' '
    // + "false" + ' ' gives two spaces after the question mark and one at the end.
    EXPECT_EQ(out[0], "Canceled ?  false ");
    // Each run clears the watcher pointer before returning.
    EXPECT_EQ(ProgressWatcher::progressInstance, nullptr);
}

TEST(Pacelet, ClosingTheWindowCancels)
{
    const auto out = debugLinesOf([] { runWorker(closesTheWindow); });
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0], "Canceled ?  true ");
    EXPECT_TRUE(sawWatcher);
}

TEST(Pacelet, Label)
{
    struct Case {
        const char* name;
        const char* text;
    };
    // An empty name still leaves both spaces around the substitution.
    const Case cases[] = {{"abc", "Progressing file abc ..."}, {"", "Progressing file  ..."},
                          {"a test string", "Progressing file a test string ..."}};
    for (const Case& c : cases) {
        // A static lets the captureless lambda, which debugLinesOf takes as a plain function
        // pointer, reach the current case's name.
        static const char* name;
        name = c.name;
        debugLinesOf([] { runWorker(readsTheLabel, name); });
        EXPECT_EQ(label, QString(c.text));
    }
}

TEST(Pacelet, WaitsForTheWorkerThatOutlivesTheDialog)
{
    workerDone = false;
    std::string name = "kept";
    const auto out = debugLinesOf([] {
        static std::string file;
        file = "kept";
        // file is static for the same function-pointer reason; overwriting it afterwards could
        // only change nameSeenLate if the worker were still running.
        runWorker(outlivesTheDialog, file.c_str());
        EXPECT_TRUE(workerDone);  // returned only once the worker had finished
        file = "overwritten";
    });
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0], "Canceled ?  false ");
    EXPECT_EQ(nameSeenLate, name);
}

TEST(Pacelet, ModalDialogWithoutCancelButtonGetsTheValuesOnItsThread)
{
    seen = DialogSeen();
    const auto out = debugLinesOf([] { runWorker(inspectsTheDialog); });
    ASSERT_TRUE(seen.found);
    EXPECT_EQ(seen.minimum, 0);
    EXPECT_EQ(seen.maximum, 100);
    EXPECT_TRUE(seen.modal);
    EXPECT_EQ(seen.buttons, 0);
    // The bar gets each report once, in the order reported.
    EXPECT_EQ(seen.values, (std::vector<int>{30, 60, 100}));
    EXPECT_TRUE(seen.onDialogThread);
    EXPECT_EQ(out, std::vector<std::string>{"Canceled ?  false "});
}

TEST(Pacelet, TwoCallsInOneProcess)
{
    const auto out = debugLinesOf([] {
        // Each run makes and destroys its own application object, so runs in sequence work and
        // keep their outcomes separate.
        runWorker(reportsZeroFiftyHundred);
        runWorker(closesTheWindow);
        runWorker(reportsZeroFiftyHundred);
    });
    EXPECT_EQ(out, (std::vector<std::string>{"Canceled ?  false ", "Canceled ?  true ", "Canceled ?  false "}));
}

TEST(Pacelet, EscapeLeavesTheDialogOpen)
{
    visibleAfterEscape = false;
    const auto out = debugLinesOf([] { runWorker(escapeThenClose); });
    // Escape leaves the dialog visible; only the later window close ends it, as a cancel.
    EXPECT_TRUE(visibleAfterEscape);
    EXPECT_EQ(out, std::vector<std::string>{"Canceled ?  true "});
}

TEST(Pacelet, WorkerThatThrowsIsDropped)
{
    std::vector<std::string> out;
    EXPECT_NO_THROW(out = debugLinesOf([] { runWorker(throwsAfterFifty); }));
    EXPECT_EQ(out, std::vector<std::string>{"Canceled ?  true "});
    EXPECT_EQ(ProgressWatcher::progressInstance, nullptr);
    // After a throwing worker, the next run goes on normally.
    EXPECT_EQ(debugLinesOf([] { runWorker(reportsZeroFiftyHundred); }),
              std::vector<std::string>{"Canceled ?  false "});
}

TEST(Pacelet, RefusesWhileAnApplicationObjectExists)
{
    const std::string refusal = "runWithProgress: an application object already exists; nothing run";
    workerCalls = 0;
    {
        // Static, since QApplication keeps a reference to argc, which must outlive it.
        static int argc = 1;
        QApplication callers(argc, argv0);
        // With another application object alive, the only debug line is the refusal, that object
        // stays the current instance and no watcher is installed.
        EXPECT_EQ(debugLinesOf([] { runWorker(countsItsCalls); }), std::vector<std::string>{refusal});
        EXPECT_EQ(QCoreApplication::instance(), &callers);
        EXPECT_EQ(ProgressWatcher::progressInstance, nullptr);
    }
    // From the worker's thread during a run: the run itself goes on.
    const auto out = debugLinesOf([] { runWorker(callsRunWithProgress); });
    // The refusal, written from the worker's thread while the dialog is up, comes before the outer
    // run's outcome.
    EXPECT_EQ(out, (std::vector<std::string>{refusal, "Canceled ?  false "}));
    EXPECT_EQ(workerCalls, 0);
}

TEST(ProgressWatcher, WrapperEmitsOnlyThroughAnInstance)
{
    ProgressWatcher w;
    QSignalSpy spy(&w, SIGNAL(progressValueChanged(int)));
    ASSERT_TRUE(spy.isValid());
    ASSERT_EQ(ProgressWatcher::progressInstance, nullptr);
    ProgressWatcher::progressChangeWrapper(5);
    EXPECT_EQ(spy.count(), 0);
    ProgressWatcher::progressInstance = &w;
    // Of 5, 7 and 9, only 7 is sent while progressInstance is set, so only it reaches the spy.
    ProgressWatcher::progressChangeWrapper(7);
    ProgressWatcher::progressInstance = nullptr;
    ProgressWatcher::progressChangeWrapper(9);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 7);
}

TEST(ProgressWatcher, MetaObject)
{
    ProgressWatcher w;
    struct Case {
        const char* name;
        bool self;
    };
    // qt_metacast gives the object for its own class name and its base's, and null for a null name
    // or an unrelated class.
    const Case cases[] = {{"ProgressWatcher", true}, {"QObject", true}, {nullptr, false}, {"QWidget", false}};
    for (const Case& c : cases)
        EXPECT_EQ(w.qt_metacast(c.name), c.self ? static_cast<void*>(&w) : nullptr) << (c.name ? c.name : "null");

    const QMetaObject* mo = w.metaObject();
    EXPECT_EQ(mo, &ProgressWatcher::staticMetaObject);
    EXPECT_STREQ(mo->className(), "ProgressWatcher");
    EXPECT_EQ(mo->superClass(), &QObject::staticMetaObject);
    // The class adds exactly one method of its own, the signal.
    EXPECT_EQ(mo->methodCount() - mo->methodOffset(), 1);
    const QMetaMethod m = mo->method(mo->methodOffset());
    EXPECT_EQ(m.methodType(), QMetaMethod::Signal);
    EXPECT_EQ(m.access(), QMetaMethod::Protected);
    EXPECT_EQ(m.methodSignature(), QByteArray("progressValueChanged(int)"));
    EXPECT_EQ(m.parameterNames(), QList<QByteArray>{"progressValue"});
    EXPECT_EQ(mo->propertyCount() - mo->propertyOffset(), 0);

    // A call through the meta-object emits the signal with the argument.
    QSignalSpy spy(&w, SIGNAL(progressValueChanged(int)));
    int value = 42;
    // args[0] is the return slot, null for a signal; args[1] points at the argument.
    void* args[] = {nullptr, &value};
    // qt_metacall returns -1 once it has handled the call.
    EXPECT_EQ(w.qt_metacall(QMetaObject::InvokeMetaMethod, mo->methodOffset(), args), -1);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 42);
}

TEST(Pacelet, SelfTestProgram)
{
    // PACELET_SELFTEST is a string literal joined to the redirection, which merges standard error,
    // where the debug lines go by default, into the read output.
    FILE* p = popen(PACELET_SELFTEST " 2>&1", "r");
    ASSERT_NE(p, nullptr);
    std::vector<std::string> out;
    char buf[512];
    while (std::fgets(buf, sizeof buf, p)) {
        std::string line(buf);
        if (!line.empty() && line.back() == '\n')
            line.pop_back();
        out.push_back(line);
    }
    const int status = pclose(p);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    int done = 0, canceled = 0;
    for (const std::string& l : out) {
        // The self-test must write the worker's line and the outcome line exactly once each, with
        // the spaces debugLine adds.
        done += l == "test done for  a test string ";
        canceled += l == "Canceled ?  false ";
    }
    EXPECT_EQ(done, 1);
    EXPECT_EQ(canceled, 1);
}
