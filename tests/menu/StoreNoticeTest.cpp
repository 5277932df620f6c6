// The menu tells the player, before anything is played, that progress is not being
// saved and why; and once per run of failed writes later on.
#include <signal.h>
#include <sys/resource.h>

#include <fstream>
#include <iterator>

#include "MenuSceneFixture.h"
#include "platform/scene/UIText.h"
#include "platform/services/DirectoryLock.h"

namespace quellix::testing {
namespace {

// A file that cannot be opened gives an empty string and no error.
std::string bytesOf(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The tests prepare the store with storeFinds() before load(), so the menu meets the finished
// situation when it starts.
class StoreNotice : public MenuScene {
protected:
    // Reopens the fixture's store on what make() leaves in its directory.
    template <class Make>
    void storeFinds(Make make) {
        // The store is closed first so that make() can replace its file or take the directory's
        // lock; open() then meets the result as a new run would.
        store.close();
        make();
        store.open(dir, storeLog);
    }
    bool noticeShown() {
        platform::GameObject* n = find("StoreNotice");
        return n && n->activeSelf() && menu()->StoreNotice;
    }
    // Without a notice this is empty, so a text check fails with a message instead of
    // dereferencing null.
    std::string noticeText() { return menu()->txtStoreNotice ? menu()->txtStoreNotice->text() : ""; }
};

TEST_F(StoreNotice, AFileThatIsNotOursIsToldBeforePlayAndNeverTakenForAFirstStart) {
    const std::string foreign(6000, '\x5a');
    storeFinds([&] { std::ofstream(dir / "progress.db", std::ios::binary) << foreign; });
    load();
    run(1.f);
    ASSERT_TRUE(noticeShown());
    EXPECT_NE(noticeText().find((dir / "progress.db").string()), std::string::npos) << noticeText();
    EXPECT_NE(noticeText().find("Play without saving, or quit?"), std::string::npos);
    EXPECT_FALSE(logged("VERY FIRST START"));
    // Nothing goes on while it waits: no arrival, and the map does not take clicks.
    run(5.f);
    EXPECT_FALSE(menu()->arrived());
    EXPECT_FALSE(logged("Computer chapter"));

    press("btn_PlayUnsaved");
    run(1.f);
    EXPECT_FALSE(noticeShown());
    EXPECT_TRUE(csMainMenu_2::store_notice_agreed);
    arrive();
    // Closing comes before the comparison, so anything the store might still write on closing
    // would show up as a difference in the bytes.
    store.close();
    EXPECT_EQ(bytesOf(dir / "progress.db"), foreign);
}

TEST_F(StoreNotice, ASecondCopyIsToldAndQuitEndsTheRun) {
    returningPlayer(1);
    // Declared outside the lambda so that it still exists while the store reopens and the menu
    // loads; inside, it would be destroyed before open() ran.
    platform::DirectoryLock other;
    storeFinds([&] { ASSERT_EQ(other.acquire(dir), platform::DirectoryLock::State::Held); });
    EXPECT_EQ(store.getInt("tutorial"), 1) << "the progress there is read";
    load();
    run(1.f);
    ASSERT_TRUE(noticeShown());
    EXPECT_NE(noticeText().find("Another copy of the game is running"), std::string::npos) << noticeText();
    press("btn_QuitUnsaved");
    EXPECT_TRUE(csMainMenu_2::quit_requested);
}

TEST_F(StoreNotice, WithNoOneToAskTheMenuGoesOnAtOnce) {
    storeFinds([&] {
        // A directory under the store's file name cannot be opened as a file, so the store has
        // nowhere to save.
        std::filesystem::remove(dir / "progress.db");
        std::filesystem::create_directory(dir / "progress.db");
    });
    csMainMenu_2::ask_about_store = false;  // told on stderr instead
    load();
    arrive();
    EXPECT_FALSE(menu()->StoreNotice);
}

TEST_F(StoreNotice, AFailedWriteIsShownOnceAndSavingCatchesUp) {
    returningPlayer(1);
    load();
    arrive();
    ASSERT_FALSE(noticeShown());
    // A disk that fills up: this process may not make its files any bigger.
    ::signal(SIGXFSZ, SIG_IGN);
    // Past the limit the system sends SIGXFSZ, which ends the process by default. With the signal
    // ignored, the write fails with an error that the store can report.
    rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    // The larger of the database and its write-ahead log becomes the limit, so neither can grow
    // beyond that size.
    std::uintmax_t size = 0;
    for (const char* suffix : {"", "-wal"})
        size = std::max<std::uintmax_t>(size, std::filesystem::file_size((dir / "progress.db").string() + suffix));
    // Only the soft limit is lowered. The hard one stays, because a process without privileges
    // could not raise it again afterwards.
    rlimit full{static_cast<rlim_t>(size), old.rlim_max};
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &full), 0);
    // The results are kept and asserted only after the old limit is back, since a failing ASSERT
    // returns at once and would leave the limit in force for later tests.
    const bool wrote = store.setInt("loses", 3);
    const bool wroteAgain = store.setInt("loses", 4);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &old), 0);
    ASSERT_FALSE(wrote);
    ASSERT_FALSE(wroteAgain);
    run(1.f);
    ASSERT_TRUE(noticeShown());
    EXPECT_NE(noticeText().find("could not be saved to " + (dir / "progress.db").string()), std::string::npos)
        << noticeText();
    press("btn_PlayUnsaved");
    run(1.f);
    EXPECT_FALSE(noticeShown());
    run(2.f);
    EXPECT_FALSE(noticeShown()) << "one notice for the run of failures";
    // The next successful write also brings in the values that failed before, so nothing is left
    // pending.
    EXPECT_TRUE(store.setInt("games_played", 1));
    EXPECT_FALSE(store.writesPending());
}

}  // namespace
}  // namespace quellix::testing
