// Registration, routing by extension, and the print page loop.
#include "daskel/Formats.h"
#include "fixture.h"

namespace daskel::test {
namespace {

// Registration order sets the fallback: the first entry, 129, is what ForPath gives for unknown
// paths.
TEST(Registry, FiveTypesInTheirOrder) {
    FormatRegistry registry;
    RegisterDaskelFormats(registry);
    std::vector<int> ids;
    std::vector<std::string> exts;
    for (const FormatEntry& e : registry.Entries()) {
        ids.push_back(e.templateId);
        exts.push_back(e.extensions.front());
    }
    EXPECT_EQ(ids, (std::vector<int>{129, 131, 132, 133, 130}));
    EXPECT_EQ(exts, (std::vector<std::string>{".xtf", ".raw", ".all", ".294", ".s7k"}));
}

TEST(Registry, RoutesByExtensionIgnoringCase) {
    FormatRegistry registry;
    RegisterDaskelFormats(registry);
    // The cases cover case folding, a second extension of one entry (.em3), fallback for unknown
    // or missing extensions, a dot only in the directory, only the last extension counting, and a
    // name that is only an extension.
    const struct { const char* path; int id; } cases[] = {
        {"/d/a.s7k", 130}, {"/d/A.S7K", 130}, {"/d/a.XTF", 129}, {"/d/a.raw", 131}, {"/d/a.All", 132},
        {"/d/a.em3", 132}, {"/d/a.294", 133}, {"/d/notes.txt", 129}, {"/d/noext", 129},
        {"/d.s7k/noext", 129}, {"/d/a.s7k.txt", 129}, {"/d/.s7k", 130}};
    for (const auto& c : cases) {
        const FormatEntry* entry = registry.ForPath(c.path);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->templateId, c.id) << c.path;
    }
    // An empty registry is the only case that yields null.
    EXPECT_EQ(FormatRegistry{}.ForPath("/d/a.s7k"), nullptr);
}

TEST(Registry, EachTypeMakesItsOwnDocument) {
    FormatRegistry registry;
    RegisterDaskelFormats(registry);
    const struct { int id; const char* pattern; const char* filter; } cases[] = {
        {129, "*.xtf", "XtfFiles"}, {131, "*.raw", "Raw Files"}, {132, "*.em3;*all", "EM3 Files"},
        {133, "*.294", "P2/94 Files"}, {130, "*.s7k", "7k Files"}};
    // Entries are paired with cases by position, so this also checks the registration order.
    for (std::size_t i = 0; i < registry.Entries().size(); ++i) {
        const FormatEntry& e = registry.Entries()[i];
        auto doc = e.makeDocument();
        EXPECT_EQ(e.templateId, cases[i].id);
        EXPECT_EQ(doc->OwnOpenPattern(), cases[i].pattern);
        EXPECT_EQ(doc->OwnOpenFilter(), cases[i].filter);
        RecordingSink sink;
        RecordingPrompt prompt;
        NullProgressHost progress;
        // Making a view registers it with its document, and destroying it unregisters it.
        auto view = e.makeView(*doc, sink, prompt, progress);
        EXPECT_EQ(doc->Views(), std::vector<CBaseDaskel*>{view.get()});
        view.reset();
        EXPECT_TRUE(doc->Views().empty());
    }
}

// Records the calls of the page loop; a page may be made to fail.
struct FakeDevice : PrintDevice {
    bool StartDoc(const std::string& name) override { calls += "start(" + name + ")"; return startOk; }
    bool StartPage() override { calls += " page"; return true; }
    // True while pages remain: with pages set to 3, pages 0 and 1 return true and page 2 returns
    // false.
    bool RenderPage(int page) override { calls += std::to_string(page); return page + 1 < pages; }
    PageResult EndPage() override {
        ++ended;
        calls += " end";
        // ended counts EndPage calls from 1, so failAt 1 fails the first page and -1 never fails.
        return ended == failAt ? failure : PageResult::Ok;
    }
    void AbortDoc() override { calls += " abort"; }
    void EndDoc() override { calls += " enddoc"; }
    int pages = 1;
    int ended = 0;
    int failAt = -1;
    PageResult failure = PageResult::Ok;
    bool startOk = true;
    std::string calls;
};

TEST(Print, PageLoop) {
    const char* const general =
        "There was a general printing error, please check printer is working properly, connected, on line etc.";
    // Each case gives the device setup, the expected result, the call trace and the message.
    // Aborts stay silent, and a failed start skips both abort and enddoc.
    const struct {
        int pages, failAt; PageResult failure; bool startOk;
        bool ok; const char* calls; const char* message;
    } cases[] = {
        {1, -1, PageResult::Ok, true, true, "start(HELLO) page0 end enddoc", ""},
        {3, -1, PageResult::Ok, true, true, "start(HELLO) page0 end page1 end page2 end enddoc", ""},
        // A failed first page of three is reported, not lost behind a good last page.
        {3, 1, PageResult::Error, true, false, "start(HELLO) page0 end abort enddoc", general},
        {3, 3, PageResult::OutOfDisk, true, false, "start(HELLO) page0 end page1 end page2 end abort enddoc",
         "The print spooler is out of disk space, free up some disk space and try again."},
        {2, 2, PageResult::OutOfMemory, true, false, "start(HELLO) page0 end page1 end abort enddoc",
         "Your computer is out of memory, shut down some applications and/or some windows and try again."},
        {2, 1, PageResult::UserAbort, true, false, "start(HELLO) page0 end abort enddoc", ""},
        {2, 1, PageResult::AppAbort, true, false, "start(HELLO) page0 end abort enddoc", ""},
        {2, -1, PageResult::Ok, false, false, "start(HELLO)", general},
    };
    for (const auto& c : cases) {
        FakeDevice device;
        device.pages = c.pages;
        device.failAt = c.failAt;
        device.failure = c.failure;
        device.startOk = c.startOk;
        RecordingPrompt prompt;
        EXPECT_EQ(PrintPages(device, prompt), c.ok) << c.calls;
        EXPECT_EQ(device.calls, c.calls);
        // An empty expected message means the prompt must show nothing at all.
        if (*c.message) {
            EXPECT_EQ(prompt.messages, std::vector<std::string>{c.message});
            EXPECT_EQ(prompt.icons, std::vector<MessageIcon>{MessageIcon::Exclamation});
        } else {
            EXPECT_TRUE(prompt.messages.empty()) << c.calls;
        }
    }
}

TEST(Documents, PathNameTitleAndFilePath) {
    CXtfDaskelDoc doc{nullptr};  // no handler given: one that reads nothing
    RecordingPrompt prompt;
    NullProgressHost progress;
    // The title is the part after the last slash; spaces in directory names are kept.
    doc.SetPathName("/data/run 1/line.xtf");
    EXPECT_EQ(doc.GetTitle(), "line.xtf");
    EXPECT_TRUE(doc.Serialize("/data/run 1/line.xtf", prompt, progress));
    EXPECT_EQ(doc.GetFilePath(), "/data/run 1/line.xtf");
    // The empty handler reads no records, so the count stays 0.
    EXPECT_EQ(doc.Handler().RecordCount(), 0u);
    EXPECT_NE(doc.HandlerAs<EmptyHandler>(), nullptr);
}

}  // namespace
}  // namespace daskel::test
