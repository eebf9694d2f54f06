#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "VXSmartBusinessLibrary/VXModalAlertQueue.h"

namespace modal_alert_test {

// A queue whose records write into a shared log when shown.
class QueueFixture : public ::testing::Test {
 protected:
  std::shared_ptr<VXModalAlertItem> item(const std::string& name, std::optional<std::string> title) {
    auto record = std::make_shared<VXModalAlertItem>();
    record->setVx_modalAlertTitle(std::move(title));
    record->setVx_modalAlertActionShow([this, name] { shown.push_back(name); });
    return record;
  }
  std::shared_ptr<VXModalAlertItem> item(const std::string& name) { return item(name, name); }

  VXModalAlertQueue queue;
  std::vector<std::string> shown;
};

TEST_F(QueueFixture, ShowsOneAtATimeInOrder) {
  queue.enqueue(item("A"));
  queue.enqueue(item("B"));
  queue.enqueue(item("C"));
  EXPECT_EQ(shown, (std::vector<std::string>{"A"}));
  ASSERT_EQ(queue.quene().size(), 3u);
  EXPECT_EQ(queue.quene()[0]->state(), VXModalAlertEntry::kShowing);
  EXPECT_EQ(queue.quene()[1]->state(), VXModalAlertEntry::kWaiting);
  queue.dequeue();
  EXPECT_EQ(shown, (std::vector<std::string>{"A", "B"}));
  queue.dequeue();
  EXPECT_EQ(shown, (std::vector<std::string>{"A", "B", "C"}));
  queue.dequeue();
  EXPECT_TRUE(queue.quene().empty());
  queue.dequeue();  // empty: nothing happens
  EXPECT_EQ(shown.size(), 3u);
}

TEST_F(QueueFixture, DuplicatesByTitle) {
  struct Case {
    const char* name;
    std::optional<std::string> first, second;
    bool secondKept;
  };
  const Case cases[] = {
      {"same title as the shown alert", "Offline", "Offline", false},
      {"other title", "Offline", "Server", true},
      {"no titles are never duplicates", std::nullopt, std::nullopt, true},
      {"an untitled record beside a titled one", "Offline", std::nullopt, true},
      {"an empty title is a title", "", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    VXModalAlertQueue fresh;
    fresh.enqueue(item("first", c.first));
    auto second = item("second", c.second);
    EXPECT_EQ(fresh.filterPluginForQueue(fresh.quene(), second), !c.secondKept);
    fresh.enqueue(second);
    EXPECT_EQ(fresh.quene().size(), c.secondKept ? 2u : 1u);
  }
}

TEST_F(QueueFixture, ADuplicateOfAWaitingAlertIsDroppedToo) {
  queue.enqueue(item("A"));
  queue.enqueue(item("B"));
  queue.enqueue(item("B"));
  EXPECT_EQ(queue.quene().size(), 2u);
}

TEST_F(QueueFixture, SameTitleAcceptedAgainAfterDismissal) {
  queue.enqueue(item("A"));
  queue.dequeue();
  queue.enqueue(item("A"));
  EXPECT_EQ(shown, (std::vector<std::string>{"A", "A"}));
}

TEST_F(QueueFixture, TheHeadIsShownOnceHoweverOftenTheConsumerRuns) {
  auto head = item("A");
  queue.enqueue(head);
  queue.enqueue(item("B"));
  queue.consumer();
  queue.consumer();
  EXPECT_EQ(shown, (std::vector<std::string>{"A"}));
  EXPECT_FALSE(head->vx_modalAlertActionShow());  // cleared once run
}

TEST_F(QueueFixture, WithoutADismissalReportLaterAlertsWait) {
  queue.enqueue(item("A"));
  for (const char* name : {"B", "C", "D"}) queue.enqueue(item(name));
  EXPECT_EQ(shown, (std::vector<std::string>{"A"}));
  EXPECT_EQ(queue.quene().size(), 4u);
}

TEST_F(QueueFixture, NullAndShowlessRecords) {
  queue.enqueue(nullptr);
  EXPECT_TRUE(queue.quene().empty());
  auto silent = std::make_shared<VXModalAlertItem>();  // no show action
  queue.enqueue(silent);
  queue.enqueue(item("B"));
  EXPECT_TRUE(shown.empty());
  queue.dequeue();
  EXPECT_EQ(shown, (std::vector<std::string>{"B"}));
}

TEST_F(QueueFixture, AShowActionThatDismissesAtOnceLetsTheNextOneShow) {
  auto self = item("A");
  self->setVx_modalAlertActionShow([this] {
    shown.push_back("A");
    queue.dequeue();  // an alert that closes itself straight away
  });
  queue.enqueue(item("X"));
  queue.dequeue();
  queue.enqueue(self);
  queue.enqueue(item("B"));
  EXPECT_EQ(shown, (std::vector<std::string>{"X", "A", "B"}));
  EXPECT_EQ(queue.quene().size(), 1u);
}

TEST(ModalAlertQueueShared, OneQueuePerProcessUntilReset) {
  auto first = VXModalAlertQueue::defaultInterceptor();
  EXPECT_EQ(VXModalAlertQueue::defaultInterceptor(), first);
  VXModalAlertQueue::resetForTesting();
  EXPECT_NE(VXModalAlertQueue::defaultInterceptor(), first);
  VXModalAlertQueue::resetForTesting();
}

}  // namespace modal_alert_test
