// An XTF window in the Qt shell, offscreen: its menu set, sorting by a column
// header click, and a sonar row shown in the pane.
#include <QApplication>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

#include "DaskelApp.h"
#include "RecordView.h"
#include "daskel/Formats.h"
#include "daskel/Testing.h"
#include "s7k_fixture.h"
#include "xtf_fixture.h"

using namespace daskel;

class XtfWindowTest : public QObject {
    Q_OBJECT

private slots:
    void anXtfFileSortsAndShowsItsSonarRow() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath("window.xtf");
        // The four packets are out of time order. With the file's header row they make the five
        // list rows checked below, and their tags (the ping's set to 5) sort to the 0, 1, 3, 5, 9
        // expected after the click.
        fixture::XtfPingHeader ping;
        ping.timeTag = 5;
        const std::vector<fixture::XtfPacket> packets = {
            fixture::positionPacket(9, 1, 2, 3), fixture::positionPacket(1, 1, 2, 3),
            fixture::sonarPacket(ping, {{0, 30, std::vector<uint8_t>(30, 7)}}),
            fixture::attitudePacket(3, 1, 2, 3, 4, 5)};
        fixture::writeFile(path.toStdString(), fixture::buildXtfFile(fixture::XtfFileHeader{}, packets));

        // The prompt records every message the app would show, and the test ends by requiring that
        // there were none.
        RecordingPrompt prompt;
        auto registry = std::make_unique<FormatRegistry>();
        RegisterDaskelFormats(*registry);
        CDaskelApp app(std::move(registry));
        app.SetPrompt(&prompt);
        QVERIFY(app.InitInstance({QStringLiteral("daskel"), path}));
        const QList<QMdiSubWindow*> windows = app.MainFrame()->MdiArea()->subWindowList();
        QCOMPARE(windows.size(), 1);
        QCOMPARE(app.MainFrame()->MenuSet(), 129);
        auto* view = qobject_cast<RecordView*>(windows.front()->widget());
        QVERIFY(view);
        QTableView* list = view->List();
        // The five rows are the header row plus the four packets.
        QCOMPARE(list->model()->rowCount(), 5);
        // Before any selection is made, the pane already shows the header record.
        QVERIFY(view->Pane()->toPlainText().startsWith("Header Record\n"));

        // A click on "Time Tag": the header row first, then the tags in ascending order.
        QHeaderView* header = list->horizontalHeader();
        QCOMPARE(list->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Time Tag"));
        // The click below lands only on a window that is shown and exposed, with its header's
        // sections laid out.
        windows.front()->show();
        QVERIFY(QTest::qWaitForWindowExposed(windows.front()));
        // The click hits the middle of column 1's section, which sorts the list by time tag.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(1) + header->sectionSize(1) / 2, header->height() / 2));
        QStringList tags;
        for (int row = 0; row < list->model()->rowCount(); ++row) tags << list->model()->index(row, 1).data().toString();
        QCOMPARE(tags, (QStringList{"0", "1", "3", "5", "9"}));

        // The sonar row is found by its name rather than assumed, so the check that it sits at row
        // 3 (tag 5, the fourth of the sorted tags) tests the sort.
        int sonar = -1;
        for (int row = 0; row < list->model()->rowCount(); ++row)
            if (list->model()->index(row, 0).data().toString() == QStringLiteral("Sonar Packet")) sonar = row;
        QCOMPARE(sonar, 3);
        list->selectRow(sonar);
        // The pane is read right after the selection, so its text is expected to change within
        // selectRow.
        const QString text = view->Pane()->toPlainText();
        QVERIFY(text.startsWith("SideScan Record\n"));
        QVERIFY(text.contains("Channel 0\n"));
        QVERIFY(prompt.messages.empty());
    }
};

QTEST_MAIN(XtfWindowTest)
#include "xtf_window_test.moc"
