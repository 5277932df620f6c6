// The statistics: the player row found or made once a run and updated at each scene
// change, and one session row per finished attempt.
#include <gtest/gtest.h>

#include <set>

#include "model/Level.h"
#include "model/LevelShared.h"
#include "services/Analitika.h"
#include "services/ServicesFixture.h"
#include "services/csAnalitika.h"
#include "services/csSession_Record.h"

namespace quellix {
namespace {

using testing::ServicesFixture;

// Tests share one pattern: answers and settings go in first, start() sets the look-up going, and
// runUntil waits for posts to reach the recording server.
class Statistics : public ServicesFixture {
protected:
    csAnalitika* start() {
        auto* a = engine.createObject("Analitika")->addComponent<csAnalitika>();
        frame();
        return a;
    }
    // Statements of one PROC in the order they arrived. forms() returns a copy, so f[...] adding
    // an empty entry for a missing key leaves the server's record alone.
    std::vector<std::string> sqlOf(const std::string& proc) const {
        std::vector<std::string> out;
        for (auto& f : server.forms())
            if (f["PROC"] == proc) out.push_back(f["SQL"]);
        return out;
    }
    std::string where() const { return "WHERE device_id = '" + device.deviceId() + "'"; }
};

TEST_F(Statistics, FirstRunInsertsThePlayerRowAndTheNextSceneChangeUpdatesIt) {
    // No rows means the player is unknown, which leads to the INSERT. Answers are set per PROC
    // before start(), because the look-up is posted from there on.
    server.setAnswerFor("SELECT", "[]");
    server.setAnswerFor("INSERT", "1");
    store.setFloat("total_minute", 2.f);
    store.setInt("games_played", 7);
    // The stored "power" is what the UPDATE below sends as curent_lifes.
    store.setInt("power", 3);
    csAnalitika* a = start();
    ASSERT_TRUE(runUntil([&] { return csAnalitika::user_exist; }));
    EXPECT_TRUE(engine.log().contains("no user"));
    const auto selects = sqlOf("SELECT");
    ASSERT_EQ(selects.size(), 1u);
    EXPECT_EQ(selects[0],
              "SELECT `id`,`device_id`,`device_name`,`build_name`,`build_version`,`total_minute`,`last_time`,"
              "`games_played`,`curent_level`,`curent_lifes`,`loses`,`curent_jewelry`,`total_jewelry_spent` FROM "
              "`Quellix`" + where() + " ORDER BY id ASC");
    EXPECT_EQ(sqlOf("INSERT"), std::vector<std::string>{"INSERT INTO `Quellix`(device_id,device_name,build_name) VALUES ('" +
                                                         device.deviceId() + "','" + device.modelName() + "','Editor')"});
    EXPECT_EQ(a->_analitika->device_id, device.deviceId());

    // GameTime counts seconds and total_minute minutes: 3 s played would turn the stored 2 into
    // 2.05. It is read before the load because the scene change sets it back to zero.
    const float played = a->_analitika->GameTime + 1.f / 60.f;  // with the frame that loads
    engine.scenes().load("GameScene");
    frame();
    EXPECT_NEAR(store.getFloat("total_minute"), 2.f + played / 60.f, 1e-5f);
    EXPECT_FLOAT_EQ(a->_analitika->GameTime, 0.f);
    ASSERT_TRUE(runUntil([&] { return sqlOf("UPDATE").size() == 1; }));
    const std::string update = sqlOf("UPDATE")[0];
    // rfind(prefix, 0) == 0 means "starts with". The check stops before the total_minute value,
    // which depends on how many frames the waits took.
    EXPECT_EQ(update.rfind("UPDATE `Quellix` SET `build_version`='" QUELLIX_VERSION "',`total_minute`='", 0), 0u) << update;
    EXPECT_NE(update.find("`games_played`='7',`curent_level`='0',`curent_lifes`='3',"), std::string::npos) << update;
    EXPECT_TRUE(update.ends_with(" " + where())) << update;
}

TEST_F(Statistics, AKnownRowFillsTheStatisticsAndACopyOfTheStarterGoes) {
    // Two rows come back and the first one counts: id 4, not 9. The numbers arrive as JSON strings
    // and still have to fill the int and float fields.
    server.setAnswerFor("SELECT", "[{\"id\":\"4\",\"device_id\":\"" + device.deviceId() +
                                      "\",\"curent_level\":\"12\",\"total_minute\":\"30.5\"},{\"id\":\"9\"}]");
    csAnalitika* a = start();
    ASSERT_TRUE(runUntil([&] { return csAnalitika::user_exist; }));
    EXPECT_EQ(a->_analitika->id, 4);
    EXPECT_EQ(a->_analitika->curent_level, 12);
    EXPECT_FLOAT_EQ(a->_analitika->total_minute, 30.5f);
    EXPECT_TRUE(sqlOf("INSERT").empty());

    engine.createObject("Analitika")->addComponent<csAnalitika>();  // as a reloaded menu brings
    runFrames(2);
    EXPECT_TRUE(engine.log().contains("exist"));
    engine.scenes().load("Menu");
    frame();
    ASSERT_TRUE(runUntil([&] { return !sqlOf("UPDATE").empty(); }));
    // runUntil stops at the first UPDATE, so this extra wait gives a second one, sent by a
    // surviving copy, time to show up.
    settle(0.2);
    ASSERT_EQ(sqlOf("UPDATE").size(), 1u) << "one update per scene change";
    EXPECT_NE(sqlOf("UPDATE")[0].find("`curent_level`='12'"), std::string::npos);
}

TEST_F(Statistics, AFailedLookUpLeavesTheRunWithoutUpdates) {
    // Nothing listens on this port, so the look-up fails in transport. It has to be set before
    // start().
    _server::server_php = "http://127.0.0.1:1/db";
    start();
    ASSERT_TRUE(runUntil([&] { return engine.log().contains("Error : "); }));
    EXPECT_FALSE(csAnalitika::user_exist);
    // With the working address back, an UPDATE sent by mistake would be recorded; otherwise a
    // count of zero would prove nothing.
    _server::server_php = server.url();
    engine.scenes().load("GameScene");
    frame();
    settle();
    EXPECT_EQ(server.count(), 0u);
}

TEST_F(Statistics, OneSessionRowPerFinishedAttempt) {
    Level level;
    level.Level_Number = 17;
    LevelShared::_Level = &level;
    store.setInt("jewelry", 250);
    store.setInt("spent_jewelry", 100);
    engine.createObject("SessionRecord")->addComponent<csSession_Record>();
    frame();
    LevelShared::dBtn_MisionComplete.raise();
    LevelShared::dBtn_MisionFail.raise();
    ASSERT_TRUE(runUntil([&] { return server.count() == 2; }));
    // The level lives on this test's stack, so the shared reference is dropped once both rows are
    // in.
    LevelShared::_Level = nullptr;
    // Two posts in flight at once may arrive in either order.
    const auto rows = sqlOf("INSERT");
    ASSERT_EQ(rows.size(), 2u);
    // A multiset ignores arrival order but keeps duplicates, so two "win" rows would not pass for
    // one of each.
    std::multiset<std::string> statuses;
    for (const std::string& row : rows) {
        EXPECT_EQ(row.rfind("INSERT INTO `QuellixSessions`(device_id,build_name,device_name,send_time,session_time,"
                            "level,status,jewelry,jewelry_spent) VALUES ('" + device.deviceId() + "','Google Store','",
                            0),
                  0u)
            << row;
        // Only the row's start and end are compared, as the send and session times between them
        // vary. A row matching neither status adds nothing, and the final comparison fails.
        for (const char* status : {"win", "lose"})
            if (row.ends_with(std::string("','17','") + status + "','250','100')")) statuses.insert(status);
    }
    EXPECT_EQ(statuses, (std::multiset<std::string>{"lose", "win"}));
}

TEST(StatisticsCondition, DeviceIdIsQuoted) {
    EXPECT_EQ(Analitika::condition("a'b\\"), "WHERE device_id = 'a''b\\\\'");
}

}  // namespace
}  // namespace quellix
