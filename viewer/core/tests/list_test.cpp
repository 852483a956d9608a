// Rows, selection, sorting, reloads and Show Raw of the record view.
#include <functional>
#include <map>
#include <numeric>

#include "fixture.h"

namespace daskel::test {
namespace {

// Records are numbers standing for record types; each path names a list of them.
class TypeHandler : public FormatHandler {
public:
    // The map is searched with operator[], so a path with no entry is added with an empty list and
    // reads as a file of zero records.
    explicit TypeHandler(std::map<std::string, std::vector<int>> files) : m_files(std::move(files)) {}
    // Clears first, then copies the path's list one record per progress step; it returns true even
    // when cancelled, so a cut-short read keeps the records taken so far (three of five when the
    // progress cancels after three).
    bool ReadFile(const std::string& path, Prompt&, Progress& progress) override {
        Clear();
        m_path = path;
        for (int type : m_files[path]) {
            // Cancel is checked before each record, so the records pushed always equal the steps
            // reported.
            if (progress.Cancelled()) break;
            types.push_back(type);
            progress.Step();
        }
        return true;
    }
    // Runs at the start of every ReadFile, so each read checks every registered view; the count
    // grows by one for each view still holding rows at that moment.
    void Clear() override {
        // The views must have dropped every row that points at these records.
        for (CBaseDaskel* view : views)
            if (!view->Rows().empty()) ++clearsUnderRows;
        types.clear();
        m_path.clear();
    }
    std::string GetFilePath() const override { return m_path; }
    std::size_t RecordCount() const override { return types.size(); }

    // Public so TypeView and the tests read records directly; the index into this vector is the
    // record number rows carry.
    std::vector<int> types;
    // Raw pointers that Clear dereferences, so each test that registers a view removes it before
    // that view is destroyed.
    std::vector<CBaseDaskel*> views;
    int clearsUnderRows = 0;

private:
    std::map<std::string, std::vector<int>> m_files;
    std::string m_path;
};

// Lists each record as three columns: the type with an integer key, an empty cell with no key, and
// the 1-based file position with an integer key.
class TypeView : public CBaseDaskel {
public:
    using CBaseDaskel::CBaseDaskel;
    std::vector<ListColumn> Columns() const override { return {{"Record", 110}, {"Time Tag", 70}, {"Pkt Pos", 50}}; }
    bool FillList() override {
        const auto& types = Handler().types;
        // The index i is both the record number and the file position of the row being built.
        FillRows(types.size(), [&](std::size_t i, ListRowBuilder& row) {
            row.Record(i);
            // Only type 7200 gets the header image, which is why row 2 of a.s7k shows it.
            row.Image(types[i] == 7200 ? IMAGE_HEADER : IMAGE_RECORD);
            // Text and key come from the same type, so a sort by this column is numeric, not
            // textual.
            row.Cell(Format("%d", types[i]), std::int64_t{types[i]});
            row.Cell("");
            // Position as i + 1: record 1 shows "2", and sorting by this key puts the rows back in
            // file order.
            row.Cell(Format("%d", static_cast<int>(i + 1)), std::int64_t(i + 1));
        });
        return true;
    }
    // The title carries the record's type, "raw" follows only in Show Raw mode, and each call is
    // logged in shown so tests can count displays.
    void ShowRecord(std::size_t record) override {
        AddTitle(Format("Record %d", Handler().types[record]), true);
        if (m_bShowRaw) AddText("raw");
        shown.push_back(record);
    }
    // The document's handler seen as a TypeHandler; every document these tests give a TypeView
    // holds one.
    TypeHandler& Handler() const { return *GetDocument().HandlerAs<TypeHandler>(); }
    std::vector<std::size_t> shown;
};

// Checks that reset notifications come in matched, unnested pairs and remembers the last current
// row and title it was told.
struct Listener : ListObserver {
    void RowsAboutToReset() override {
        // A count of resets greater than closes means a reset is still open.
        if (resets != closes) ++nested;
        ++resets;
    }
    void RowsReset() override {
        ++closes;
        // Taken at the close, so it is the row count the observer would see once the reset ends.
        rowsAfter = view->Rows().size();
    }
    void CurrentRowChanged(int row) override { current = row; }
    void TitleChanged(const std::string& t) override { title = t; }
    const CBaseDaskel* view = nullptr;
    int resets = 0;
    int closes = 0;
    int nested = 0;  // a reset begun while another was open
    std::size_t rowsAfter = 0;
    // Starts at -2 so that "never told" differs from -1 and from every real row.
    int current = -2;
    std::string title;
};

// Builds the document around a TypeHandler, reads a.s7k before any view exists, then gives the
// view its first update with the listener already attached.
struct ListFixture : ::testing::Test {
    ListFixture() {
        auto h = std::make_unique<TypeHandler>(std::map<std::string, std::vector<int>>{
            {"/data/a.s7k", {7000, 1003, 7200, 7000, 1015}},
            {"/data/b.s7k", {7004}},
            {"/data/big.s7k", std::vector<int>(70000, 7000)}});
        // Kept before the unique_ptr is moved into the document, which then owns the handler.
        handler = h.get();
        doc = std::make_unique<C7kDaskelDoc>(std::move(h));
        doc->SetPathName("/data/a.s7k");
        // Reads a.s7k now so the first update finds its five records.
        doc->Serialize("/data/a.s7k", prompt, progress);
        view = std::make_unique<TypeView>(*doc, sink, prompt, progress);
        // Registered so Clear can tell whether this view still had rows when the records went.
        handler->views.push_back(view.get());
        listener.view = view.get();
        // Attached before OnInitialUpdate so the listener hears the first reset, title and current
        // row.
        view->SetObserver(&listener);
        view->OnInitialUpdate();
    }
    // Members are destroyed in reverse order, so the listener goes before the view; detaching it
    // here keeps the view from pointing at a dead observer.
    ~ListFixture() override {
        view->SetObserver(nullptr);
        handler->views.clear();
    }
    // Maps each row through its record number to the type, giving the types in displayed order.
    std::vector<int> RowTypes() const {
        std::vector<int> out;
        for (const ListRow& row : view->Rows()) out.push_back(handler->types[row.Record()]);
        return out;
    }
    RecordingSink sink;
    RecordingPrompt prompt;
    RecordingProgressHost progress;
    TypeHandler* handler = nullptr;
    std::unique_ptr<C7kDaskelDoc> doc;
    std::unique_ptr<TypeView> view;
    Listener listener;
};

TEST_F(ListFixture, InitialUpdateListsEveryRecordAndShowsTheFirst) {
    EXPECT_EQ(RowTypes(), (std::vector<int>{7000, 1003, 7200, 7000, 1015}));
    EXPECT_EQ(view->Rows()[2].Image(), IMAGE_HEADER);
    // Row 1 is record 1: type 1003, an empty middle cell, and position "2".
    EXPECT_EQ(view->Rows()[1].Texts(), (std::vector<std::string>{"1003", "", "2"}));
    EXPECT_EQ(view->m_strTitle, "/data/a.s7k");
    EXPECT_EQ(listener.title, "/data/a.s7k");
    EXPECT_EQ(view->shown, std::vector<std::size_t>{0});
    EXPECT_EQ(view->m_nSelected, 0);
    EXPECT_EQ(listener.current, 0);
    // The pane holds only the latest display, a title followed by CRLF.
    EXPECT_EQ(sink.Text(), "Record 7000\r\n");
    // The progress range and step count both equal the record count of a.s7k.
    EXPECT_EQ(progress.lastUpper, 5);
    EXPECT_EQ(progress.lastSteps, 5);
}

// Only real changes to an existing row show a record: the repeated 2, the -1 and the out-of-range
// 9 add nothing, so shown is the first record, then 2, then 1.
TEST_F(ListFixture, SelectionChangesShowEachRecordOnce) {
    view->SetCurrentRow(2);
    view->SetCurrentRow(2);
    view->SetCurrentRow(-1);  // a row losing its selection changes nothing
    view->SetCurrentRow(9);   // no such row
    view->SetCurrentRow(1);
    EXPECT_EQ(view->shown, (std::vector<std::size_t>{0, 2, 1}));
    EXPECT_EQ(sink.Text(), "Record 1003\r\n");
    EXPECT_GE(sink.scrolls, 5);
}

// Unlike SetCurrentRow, SelectRow shows row 0 again even when it is already selected, so two calls
// add two displays.
TEST_F(ListFixture, SelectRowZeroAlwaysShowsAgain) {
    view->SelectRow(0);
    view->SelectRow(0);
    EXPECT_EQ(view->shown, (std::vector<std::size_t>{0, 0, 0}));
    view->SelectRow(5);  // past the end: nothing
    EXPECT_EQ(view->shown.size(), 3u);
}

TEST_F(ListFixture, SortsAreStableAscendingAndTheSelectionFollowsItsRecord) {
    view->SetCurrentRow(3);  // the second 7000
    // Record 3 lands on row 3 in both type order (1003, 1015, 7000 as record 0, 7000 as record 3,
    // 7200) and file order, so the selection stays on row 3 throughout.
    const struct { int column; std::vector<int> types; int selectedRow; } cases[] = {
        {0, {1003, 1015, 7000, 7000, 7200}, 3},
        {0, {1003, 1015, 7000, 7000, 7200}, 3},  // a second click sorts the same way
        {1, {1003, 1015, 7000, 7000, 7200}, 3},  // every pair equal: order kept
        {2, {7000, 1003, 7200, 7000, 1015}, 3},  // file order again
        {5, {7000, 1003, 7200, 7000, 1015}, 3},  // no such column
    };
    for (const auto& c : cases) {
        // Each sort starts from the order the previous case left.
        view->SortByColumn(c.column);
        EXPECT_EQ(RowTypes(), c.types) << "column " << c.column;
        EXPECT_EQ(view->CurrentRow(), c.selectedRow);
        EXPECT_EQ(view->m_nSelected, c.selectedRow);
        EXPECT_EQ(listener.current, c.selectedRow);
    }
    // The two 7000 rows kept their file order under the sort by type.
    view->SortByColumn(0);
    EXPECT_EQ(view->Rows()[2].Record(), 0u);
    EXPECT_EQ(view->Rows()[3].Record(), 3u);
    // Sorts move the selection with its record but never redisplay it, so only the initial show
    // and record 3 appear.
    EXPECT_EQ(view->shown, (std::vector<std::size_t>{0, 3}));
}

// The selection follows 1003 to row 0, so asking for row 1 again is a change and shows record 4,
// the 1015 now on that row.
TEST_F(ListFixture, AfterASortTheRowUnderTheOldIndexIsShown) {
    view->SetCurrentRow(1);  // 1003, record 1
    view->SortByColumn(0);   // 1003 moves to row 0
    view->SetCurrentRow(1);  // row 1 now holds 1015: it must be shown
    EXPECT_EQ(view->shown, (std::vector<std::size_t>{0, 1, 4}));
    EXPECT_EQ(sink.Text(), "Record 1015\r\n");
}

TEST_F(ListFixture, OwnOpenReadsIntoTheSameDocumentAndShowsTheNewFirstRecord) {
    view->SetCurrentRow(0);
    const int resetsBefore = listener.resets;
    // Reads b.s7k through the same document that already holds a.s7k.
    EXPECT_TRUE(doc->OpenFromOwnDialog("/data/b.s7k", prompt, progress));
    EXPECT_EQ(handler->clearsUnderRows, 0);  // rows were dropped before the records
    // At least two resets: one dropping the old rows before the read, one after the refill.
    EXPECT_GE(listener.resets, resetsBefore + 2);
    EXPECT_EQ(RowTypes(), std::vector<int>{7004});
    EXPECT_EQ(view->m_strTitle, "/data/b.s7k");
    EXPECT_EQ(listener.title, "/data/b.s7k");
    // The view's title follows the handler's file path, while the document keeps the name it was
    // given.
    EXPECT_EQ(doc->GetPathName(), "/data/a.s7k");  // path name and title stay
    EXPECT_EQ(doc->GetTitle(), "a.s7k");
    // One row, and row 0 was the row shown before: the new record is shown all the same.
    EXPECT_EQ(view->shown, (std::vector<std::size_t>{0, 0}));
    EXPECT_EQ(sink.Text(), "Record 7004\r\n");
}

// A second view on the same document, registered with the handler like the first.
TEST_F(ListFixture, ShowRawRedisplaysEveryViewOfTheDocument) {
    RecordingSink sink2;
    TypeView second(*doc, sink2, prompt, progress);
    handler->views.push_back(&second);
    second.OnInitialUpdate();
    view->OnShowRaw();
    // Only the view asked flips its flag, yet both views redisplay.
    EXPECT_TRUE(view->m_bShowRaw);
    EXPECT_FALSE(second.m_bShowRaw);
    // Two displays each: the first update and the redisplay.
    EXPECT_EQ(view->shown.size(), 2u);
    EXPECT_EQ(second.shown.size(), 2u);
    EXPECT_EQ(sink.Text(), "Record 7000\r\nraw");
    EXPECT_EQ(sink2.Text(), "Record 7000\r\n");
    handler->views.pop_back();
}

// 70000 rows run past the 16-bit range, so the progress range and the step count must not be cut
// to it.
TEST_F(ListFixture, ListFillUsesTheFullIntRange) {
    doc->OpenFromOwnDialog("/data/big.s7k", prompt, progress);
    EXPECT_EQ(view->Rows().size(), 70000u);
    EXPECT_EQ(progress.lastLower, 0);
    EXPECT_EQ(progress.lastUpper, 70000);
    EXPECT_EQ(progress.lastSteps, 70000);
}

TEST_F(ListFixture, CancelledFillKeepsTheRowsMadeSoFar) {
    progress.cancelAfter = 3;
    doc->OpenFromOwnDialog("/data/a.s7k", prompt, progress);
    EXPECT_EQ(handler->types.size(), 3u);  // the read stopped too
    EXPECT_EQ(view->Rows().size(), 3u);
    EXPECT_FALSE(view->m_bFilling);
    // After a cancelled fill the first row is still shown.
    EXPECT_EQ(view->shown.back(), 0u);
}

// Runs an action once, from inside the work, when its progress reaches a step.
class ReentrantProgressHost : public ProgressHost {
public:
    // Each Begin gives a fresh Stepper, so atStep counts the steps of one piece of work from zero.
    std::unique_ptr<Progress> Begin() override { return std::make_unique<Stepper>(*this); }
    std::function<void()> action;
    int atStep = 0;

private:
    struct Stepper : NullProgress {
        explicit Stepper(ReentrantProgressHost& host) : m_host(host) {}
        void Step() override {
            // The action fires only at the exact step and only while one is set.
            if (++m_steps != m_host.atStep || !m_host.action) return;
            // Moved out and cleared before it runs, so steps made by the action's own work cannot
            // fire it a second time.
            const std::function<void()> action = std::move(m_host.action);
            m_host.action = nullptr;
            action();
        }
        ReentrantProgressHost& m_host;
        int m_steps = 0;
    };
};

TEST_F(ListFixture, AReloadDuringAListFillStopsThatFill) {
    const struct { const char* name; bool ownOpen; std::vector<int> types; const char* text; } cases[] = {
        {"own Open: the new file's rows", true, {7004}, "Record 7004\r\n"},
        {"a read alone: no row of the old records", false, {}, ""},
    };
    for (const auto& c : cases) {
        // Each case starts from a.s7k's five records, whatever the case before it loaded.
        doc->OpenFromOwnDialog("/data/a.s7k", prompt, progress);
        ReentrantProgressHost host;
        RecordingSink sink2;
        // Only this view reports its progress through the reentrant host; the document's reads go
        // through the fixture's recording progress.
        TypeView filling(*doc, sink2, prompt, host);
        handler->views.push_back(&filling);
        Listener heard;
        heard.view = &filling;
        filling.SetObserver(&heard);
        // Runs with no action set, so this first fill finishes normally.
        filling.OnInitialUpdate();
        host.atStep = 2;
        // Fires at the second step of the filling view's list fill, reloading the document from
        // inside that fill.
        host.action = [&] {
            if (c.ownOpen) doc->OpenFromOwnDialog("/data/b.s7k", prompt, progress);
            else doc->LoadFile("/data/b.s7k", prompt, progress);
        };
        // The refill of five rows is overtaken at the second.
        doc->OpenFromOwnDialog("/data/a.s7k", prompt, progress);
        // An empty action shows it ran exactly once.
        EXPECT_FALSE(host.action) << c.name;
        EXPECT_EQ(handler->clearsUnderRows, 0) << c.name;
        std::vector<int> types;
        // at() makes a row pointing past the records fail the test instead of reading out of
        // bounds.
        for (const ListRow& row : filling.Rows()) types.push_back(handler->types.at(row.Record()));
        EXPECT_EQ(types, c.types) << c.name;
        EXPECT_FALSE(filling.m_bFilling) << c.name;
        EXPECT_EQ(sink2.Text(), c.text) << c.name;
        // The reload's reset must not begin inside the overtaken fill's reset, and every reset
        // must be closed.
        EXPECT_EQ(heard.nested, 0) << c.name;
        EXPECT_EQ(heard.resets, heard.closes) << c.name;
        EXPECT_EQ(heard.rowsAfter, c.types.size()) << c.name;
        // The list works on as usual.
        filling.SetCurrentRow(static_cast<int>(c.types.size()));  // past the end: nothing
        filling.SelectRow(0);
        // With no rows there is no selection, so it stays at -1.
        EXPECT_EQ(filling.m_nSelected, c.types.empty() ? -1 : 0) << c.name;
        filling.SetObserver(nullptr);
        handler->views.pop_back();
    }
}

TEST_F(ListFixture, AReadAskedForDuringAReadIsRefused) {
    ReentrantProgressHost host;
    bool nested = true;
    host.atStep = 2;
    host.action = [&] {
        const int resets = listener.resets;
        // The read asked for inside the first one reports failure.
        nested = doc->OpenFromOwnDialog("/data/b.s7k", prompt, progress);
        EXPECT_EQ(listener.resets, resets);  // the views were not told of it
    };
    // This read steps through the host, so the action fires inside the read itself at its second
    // record.
    EXPECT_TRUE(doc->OpenFromOwnDialog("/data/big.s7k", prompt, host));
    EXPECT_FALSE(host.action);
    EXPECT_FALSE(nested);
    // The first read is complete: all 70000 records and its own path.
    EXPECT_EQ(handler->types.size(), 70000u);  // the first read whole, nothing of the second
    EXPECT_EQ(handler->GetFilePath(), "/data/big.s7k");
    EXPECT_EQ(view->Rows().size(), 70000u);
    EXPECT_EQ(handler->clearsUnderRows, 0);
}

// A view that has never had its first update ignores updates and selection requests.
TEST_F(ListFixture, NothingHappensBeforeTheFirstUpdate) {
    RecordingSink sink2;
    TypeView fresh(*doc, sink2, prompt, progress);
    fresh.OnUpdate(nullptr, HINT_FILE_LOADED);
    fresh.OnUpdate(nullptr, HINT_REDISPLAY);
    fresh.SetCurrentRow(0);
    EXPECT_TRUE(fresh.Rows().empty());
    EXPECT_TRUE(fresh.shown.empty());
    EXPECT_TRUE(sink2.runs.empty());
}

// The rows' own storage: cells, keys of each kind and the order a sort gives.
struct Cell {
    // Which key, if any, the cell gives the sort: none, a 64-bit integer, or a byte string.
    enum Kind { None, Int, String } kind;
    std::string text;
    std::int64_t number;
    std::string key;
};
// Builders for each kind; the display text defaults to empty.
Cell NoKey(std::string text) { return {Cell::None, std::move(text), 0, ""}; }
Cell IntKey(std::int64_t key, std::string text = "") { return {Cell::Int, std::move(text), key, ""}; }
Cell StringKey(std::string key, std::string text = "") { return {Cell::String, std::move(text), 0, std::move(key)}; }

// The image is record % 2, so a test can check that images move with their rows.
void AddRow(ListRows& rows, std::size_t record, const std::vector<Cell>& cells) {
    rows.Add([&](ListRowBuilder& row) {
        row.Record(record);
        row.Image(static_cast<int>(record % 2));
        for (const Cell& c : cells) {
            if (c.kind == Cell::Int) row.Cell(c.text, c.number);
            else if (c.kind == Cell::String) row.Cell(c.text, c.key);
            else row.Cell(c.text);
        }
    });
}

std::vector<std::size_t> Records(const ListRows& rows) {
    std::vector<std::size_t> out;
    for (const ListRow& row : rows) out.push_back(row.Record());
    return out;
}

// Worked cases: ints {5, -3, MAX, 5, MIN} give records 4, 1, 0, 3, 2; in the mixed case keyless
// cells come first, then ints in order, then strings.
TEST(ListRows, SortsByEachKindOfKeyStablyAndAscending) {
    const struct {
        const char* name;
        std::vector<Cell> keys;  // one per row, records 0, 1, ...
        std::vector<std::size_t> sorted;
    } cases[] = {
        {"ints, negative and 64-bit", {IntKey(5), IntKey(-3), IntKey(INT64_MAX),
                                       IntKey(5), IntKey(INT64_MIN)}, {4, 1, 0, 3, 2}},
        {"strings bytewise, high bytes last", {StringKey("b"), StringKey("\xB0"),
                                               StringKey("ab"), StringKey(""),
                                               StringKey("b")}, {3, 2, 0, 4, 1}},
        {"no keys: order kept", {NoKey(""), NoKey(""), NoKey("")}, {0, 1, 2}},
        {"mixed: none, then ints, then strings", {StringKey("a"), IntKey(9),
                                                  NoKey(""), IntKey(-1),
                                                  StringKey("")}, {2, 3, 1, 4, 0}},
        {"first keys none, later ints", {NoKey(""), IntKey(2), IntKey(1), NoKey("")},
         {0, 3, 2, 1}},
    };
    for (const auto& c : cases) {
        ListRows rows;
        // Two columns: column 0 keys the order rows were made in, column 1 holds the case's cell.
        rows.Reset(2, c.keys.size());
        for (std::size_t i = 0; i < c.keys.size(); ++i) {
            Cell key = c.keys[i];
            // Each text is rewritten to name its record, so it can be checked after the sort.
            key.text = "text " + std::to_string(i);
            AddRow(rows, i, {IntKey(std::int64_t(i), std::to_string(i)), key});
        }
        rows.SortByColumn(1);
        EXPECT_EQ(Records(rows), c.sorted) << c.name;
        // Texts and images travel with their rows.
        for (std::size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].Text(1), "text " + std::to_string(rows[i].Record())) << c.name;
            EXPECT_EQ(rows[i].Image(), static_cast<int>(rows[i].Record() % 2)) << c.name;
        }
        // Back to the order made.
        std::vector<std::size_t> made(c.keys.size());
        std::iota(made.begin(), made.end(), std::size_t{0});
        // Column 0's keys are 0, 1, ..., so sorting by it restores the order made.
        rows.SortByColumn(0);
        EXPECT_EQ(Records(rows), made) << c.name;
    }
}

TEST(ListRows, CellsBeyondTheColumnsAreDroppedAndMissingOnesAreEmpty) {
    ListRows rows;
    rows.Reset(3, 0);
    // With three columns the fourth cell is dropped.
    AddRow(rows, 7, {IntKey(2, "a"), IntKey(1, "b"), IntKey(1, "c"), IntKey(0, "extra")});
    AddRow(rows, 8, {IntKey(1, "d")});
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].Texts(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(rows[1].Texts(), (std::vector<std::string>{"d", "", ""}));
    EXPECT_EQ(rows[1].Text(3), "");  // past the last column
    // A column some row has no cell in is not sorted by; the others are.
    EXPECT_TRUE(rows.Sortable(0));
    EXPECT_FALSE(rows.Sortable(1));
    EXPECT_FALSE(rows.Sortable(3));
    // Sorting by a column that cannot be sorted leaves the order unchanged.
    rows.SortByColumn(1);
    EXPECT_EQ(Records(rows), (std::vector<std::size_t>{7, 8}));
    rows.SortByColumn(0);
    // Column 0's keys are 2 and 1, so record 8 comes first.
    EXPECT_EQ(Records(rows), (std::vector<std::size_t>{8, 7}));
    // Filled again, nothing of the old rows shows through.
    rows.Reset(3, 1);
    EXPECT_TRUE(rows.empty());
    EXPECT_FALSE(rows.Sortable(0));
    // A 70000-byte text is kept whole.
    AddRow(rows, 1, {StringKey("k", std::string(70000, 'x')), NoKey(""), NoKey("z")});
    EXPECT_EQ(rows[0].Text(0).size(), 70000u);
    EXPECT_EQ(rows[0].Text(2), "z");
}

// The base view over an empty document has no columns and no rows, writes nothing, and still takes
// its title and toggles Show Raw.
TEST(BaseView, EmptyDocumentShowsAnEmptyList) {
    C7kDaskelDoc doc{std::make_unique<EmptyHandler>()};
    RecordingSink sink;
    RecordingPrompt prompt;
    NullProgressHost progress;
    doc.Serialize("/tmp/x.s7k", prompt, progress);
    CBaseDaskel view(doc, sink, prompt, progress);
    view.OnInitialUpdate();
    EXPECT_TRUE(view.Rows().empty());
    EXPECT_TRUE(view.Columns().empty());
    EXPECT_EQ(view.m_strTitle, "/tmp/x.s7k");
    EXPECT_TRUE(sink.runs.empty());
    view.OnShowRaw();
    EXPECT_TRUE(view.m_bShowRaw);
}

}  // namespace
}  // namespace daskel::test
