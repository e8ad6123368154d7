/*
 * Exercises queueing, cancelling, priorities and shutdown with FakeSolve in place of a real
 * search, so the submitted positions can be empty. A search runs on the service's worker, and its
 * answer reaches the callback only when the test polls. Each test creates the fake before the
 * service, because the search function points into it and the service must be destroyed first.
 * Waiting for started before acting makes sure a search is running, not merely queued.
 */
#include "flow/solving/SolverService.h"

#include <gtest/gtest.h>

#include <optional>
#include <thread>
#include <vector>

#include "tests/flow/solving/FakeSolve.h"

using flow::SolverService;
using solver::Answer;
using solvingtest::FakeSolve;
using solvingtest::PollUntil;

TEST(SolverService, DeliversTheAnswerOnlyFromPollOnTheCallingThread) {
  FakeSolve fake;
  fake.answer = Answer::Unwinnable;
  SolverService service(fake.Function());
  std::optional<Answer> got;
  std::thread::id deliveredOn;
  service.Submit({}, {}, [&](const solver::Result& r) {
    got = r.Verdict;
    deliveredOn = std::this_thread::get_id();
  });
  ASSERT_TRUE(fake.WaitFor([&] { return fake.started == 1; }));
  // The search may have finished by now, but nothing has polled yet, so got can be read here
  // without a lock.
  EXPECT_FALSE(got) << "an answer arrived outside Poll";
  ASSERT_TRUE(PollUntil(service, [&] { return got.has_value(); }));
  EXPECT_EQ(*got, Answer::Unwinnable);
  EXPECT_EQ(deliveredOn, std::this_thread::get_id());
  EXPECT_EQ(service.Pending(), 0u);
}

TEST(SolverService, CancellingTheRunningSearchStopsItAndDropsItsAnswer) {
  FakeSolve fake;
  fake.hold = true;
  SolverService service(fake.Function());
  bool delivered = false;
  // The ticket is the only handle for withdrawing this request later.
  const auto ticket = service.Submit({}, {}, [&](const solver::Result&) { delivered = true; });
  ASSERT_TRUE(fake.WaitFor([&] { return fake.started == 1; }));
  service.Cancel(ticket);
  ASSERT_TRUE(fake.WaitFor([&] { return fake.stopped == 1; })) << "the stale search was not stopped";
  // A newer search runs at once after it.
  fake.hold = false;
  bool newer = false;
  service.Submit({}, {}, [&](const solver::Result&) { newer = true; });
  ASSERT_TRUE(PollUntil(service, [&] { return newer; }));
  EXPECT_FALSE(delivered);
}

TEST(SolverService, CancellingAQueuedSearchMeansItNeverRuns) {
  FakeSolve fake;
  fake.hold = true;
  SolverService service(fake.Function());
  // A null callback is allowed when the answer does not matter. This held search keeps the worker
  // busy, so the next one has to wait in the queue.
  const auto first = service.Submit({}, {}, nullptr);
  ASSERT_TRUE(fake.WaitFor([&] { return fake.started == 1; }));
  const auto queued = service.Submit({}, {}, nullptr);
  service.Cancel(queued);
  service.Cancel(queued);  // twice, and an unknown ticket: both ignored
  service.Cancel(9999);
  service.Cancel(first);
  ASSERT_TRUE(fake.WaitFor([&] { return fake.stopped == 1; }));
  // Gives the worker time to pick up the cancelled entry if it were still queued; started would
  // then become 2.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(fake.started, 1);
  EXPECT_EQ(service.Pending(), 0u);
}

TEST(SolverService, APositionOnTheTableInterruptsABackgroundSearchWhichRunsAgainAfter) {
  FakeSolve fake;
  fake.hold = true;
  fake.answer = Answer::Winnable;
  SolverService service(fake.Function());
  std::vector<std::string> order;
  service.Submit({}, {}, [&](const solver::Result&) { order.push_back("background"); },
                 SolverService::Priority::Background);
  ASSERT_TRUE(fake.WaitFor([&] { return fake.started == 1; }));
  fake.hold = false;
  service.Submit({}, {}, [&](const solver::Result&) { order.push_back("now"); }, SolverService::Priority::Now);
  ASSERT_TRUE(PollUntil(service, [&] { return order.size() == 2; }));
  EXPECT_EQ(order, (std::vector<std::string>{"now", "background"}));
  // The three starts are the background search, the urgent one, and the background search once
  // more.
  EXPECT_EQ(fake.started, 3) << "the interrupted search is searched again from its start";
}

TEST(SolverService, ShutsDownWithASearchRunningAndOthersQueued) {
  FakeSolve fake;
  fake.hold = true;
  bool delivered = false;
  {
    SolverService service(fake.Function());
    service.Submit({}, {}, [&](const solver::Result&) { delivered = true; });
    service.Submit({}, {}, [&](const solver::Result&) { delivered = true; });
    ASSERT_TRUE(fake.WaitFor([&] { return fake.started == 1; }));
  }  // the destructor stops the search and joins the worker
  // No wait is needed here, as the worker has ended with the service. The second request never
  // left the queue, so only one search started.
  EXPECT_EQ(fake.stopped, 1);
  EXPECT_EQ(fake.started, 1);
  EXPECT_FALSE(delivered);
}
