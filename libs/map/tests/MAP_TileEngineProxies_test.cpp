/*
 * Checks that calls between the tile queue and its workers survive being packed into a byte stack
 * and unpacked again. Most tests fill a stack by hand or with a pack function and give it to a
 * reference's Dispatch, which picks the method by number, pops the arguments and calls a recording
 * fake. The last test takes the whole route instead: proxy, port, reference, worker. There the
 * calls arrive only while the thread waits, so it has to poll for their effects.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "geo/GEO_StackForm.h"
#include "map/tests/MAP_TileTestSupport.h"
#include "map/tiles/MAP_TileEngineProxies.h"
#include "thr/THR_LocalPort.h"
#include "thr/THR_Stack.h"
#include "thr/THR_Thread.h"
#include "win/WIN_TickTimer.h"

namespace {

// Records what the references deliver.
class RecordingWorker : public map::TileWorkerIntf_t {
 public:
  void Interrupt() override {}
  void GetReference(thr::Stack_t&) override {}
  void Attach(thr::Stack_t&) override {}
  void RenderTile(const map::TileRenderJob_t& job) override {
    ++calls;
    // Copied, because the job is passed by reference and the test looks at it after the dispatch
    // is over.
    lastJob = job;
  }
  void AddElevation(map::Tile_t* tile) override { lastTile = tile; }
  void RenderLabels(map::SceneObject_t*, map::SceneObject_t*, const map::LabelSpecs_t& specs,
                    map::SceneObject_t*) override {
    labels = specs;
  }
  void BuildVdbRenderInfo(map::SceneObject_t*, map::SceneObject_t*, const geo::Box_t& b, map::SceneObject_t*) override {
    box = b;
  }
  void BuildSelectedVdbRenderInfo(map::SceneObject_t*, map::SceneObject_t*, const geo::Box_t&,
                                  map::SceneObject_t*) override {}
  void SetProduct(std::uint32_t p) override { product = p; }

  int calls = 0;
  map::TileRenderJob_t lastJob;
  map::Tile_t* lastTile = nullptr;
  map::LabelSpecs_t labels;
  geo::Box_t box;
  std::uint32_t product = 0;
};

class RecordingQueue : public map::TileQueueManagerImplIntf_t {
 public:
  void RegisterWorker(const map::TileWorkerPtr_t& worker) override {
    ++registered;
    lastWorker = worker;
  }
  void OnTileRendered(map::Tile_t* tile) override { rendered = tile; }
  void OnTileFailed(const map::TileDescriptor_t& d) override { failed = d; }
  void OnElevationDone(map::Tile_t*) override {}
  void OnLabelsDone(map::SceneObject_t*) override {}
  void OnLabelsFailed() override {}
  void OnVdbRenderInfoDone(map::SceneObject_t* a, map::SceneObject_t*, map::SceneObject_t*,
                           map::SceneObject_t* d) override {
    // The first and the last of the four are enough to reveal a reversed order.
    first = a;
    fourth = d;
  }
  void OnSelectedVdbRenderInfoDone(map::SceneObject_t*, map::SceneObject_t*, map::SceneObject_t*,
                                   map::SceneObject_t*) override {}
  void OnVdbRenderInfoFailed() override {}

  int registered = 0;
  map::TileWorkerPtr_t lastWorker;
  map::Tile_t* rendered = nullptr;
  map::TileDescriptor_t failed;
  map::SceneObject_t* first = nullptr;
  map::SceneObject_t* fourth = nullptr;
};

// Turns a small number into a pointer that is only carried and compared. It points to no object
// and must not be dereferenced.
map::SceneObject_t* FakeObject(std::uintptr_t n) { return reinterpret_cast<map::SceneObject_t*>(n); }

TEST(TileEngineProxies, ARenderCallWithEmptyGroupsCarriesTwoZeroCounts) {
  map::TileRenderJob_t job;
  job.descriptor = maptest::MakeTileDescriptor(-1, 4, 512, 256);
  job.elevation = true;
  // The value needs more than 32 bits, so a pointer cut to 32 bits on its way would be noticed.
  job.imageFactory = reinterpret_cast<gdi::LayerFactoryIntf_t*>(std::uintptr_t(0x1234567890ull));
  thr::Stack_t stack;
  map::PackRenderTile(stack, job);
  // The first bytes are the area groups' count, 0; after the pointer (8
  // bytes) and the elevation byte comes the line groups' count, 0.
  std::uint32_t count = 1;
  // The count starts at 1, so the 0 expected next must have come from the stack. The bytes are
  // copied out because the second count lies at offset 4 + 1 + 8 = 13, which is not aligned for a
  // 32-bit read.
  std::memcpy(&count, stack.GetBytes().data(), 4);
  EXPECT_EQ(count, 0u);
  std::memcpy(&count, stack.GetBytes().data() + 4 + 1 + 8, 4);
  EXPECT_EQ(count, 0u);

  thr::Object_t object;
  RecordingWorker worker;
  map::TileWorkerRef_t ref(&object, &worker);
  ref.Dispatch(map::kWorkerRenderTile, stack);
  EXPECT_TRUE(stack.IsEmpty());
  ASSERT_EQ(worker.calls, 1);
  EXPECT_TRUE(worker.lastJob.areaGroups.empty());
  EXPECT_TRUE(worker.lastJob.lineGroups.empty());
  EXPECT_TRUE(worker.lastJob.elevation);
  EXPECT_EQ(worker.lastJob.imageFactory, job.imageFactory);
  EXPECT_TRUE(worker.lastJob.descriptor == job.descriptor);
  // Compared on its own, since equality of descriptors ignores the size.
  EXPECT_EQ(worker.lastJob.descriptor.GetHeight(), 256.0f);
}

// The three groups hold the types 10, 11 and 12, so an exchange of any two would show. The line
// group repeats the third, which also tells the two lists apart.
TEST(TileEngineProxies, FilterGroupsKeepTheirOrder) {
  map::TileRenderJob_t job;
  for (int i = 0; i < 3; ++i) {
    mpl::FeatureTypeFilter_t f;
    f.AddType(std::uint16_t(10 + i));
    job.areaGroups.push_back(f);
  }
  job.lineGroups.push_back(job.areaGroups[2]);
  thr::Stack_t stack;
  map::PackRenderTile(stack, job);
  const map::TileRenderJob_t back = map::UnpackRenderTile(stack);
  ASSERT_EQ(back.areaGroups.size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(back.areaGroups[i] == job.areaGroups[i]) << i;
  ASSERT_EQ(back.lineGroups.size(), 1u);
  EXPECT_TRUE(back.lineGroups[0] == job.areaGroups[2]);
}

TEST(TileEngineProxies, UnknownMethodsAndLeftoverBytesAreRefused) {
  thr::Object_t object;
  RecordingWorker worker;
  RecordingQueue queue;
  map::TileWorkerRef_t workerRef(&object, &worker);
  map::TileQueueManagerImplRef_t queueRef(&object, &queue);
  thr::Stack_t stack;
  // The numbers 3, 10 and 13 name no method here, and the reference must throw instead of ignoring
  // the call.
  EXPECT_THROW(workerRef.Dispatch(3, stack), thr::Exception_t);
  EXPECT_THROW(queueRef.Dispatch(3, stack), thr::Exception_t);
  EXPECT_THROW(workerRef.Dispatch(10, stack), thr::Exception_t);
  EXPECT_THROW(queueRef.Dispatch(13, stack), thr::Exception_t);

  // Pushed first, this byte lies beneath the argument. Dispatch pops the 5, finds a byte left and
  // throws before it calls the worker, so the product is still 0.
  stack.PushValue<std::uint8_t>(0xEE);  // one byte too many
  stack.PushValue<std::uint32_t>(5);
  EXPECT_THROW(workerRef.Dispatch(map::kWorkerSetProduct, stack), thr::Exception_t);
  EXPECT_EQ(worker.product, 0u);
  // Starts again from an empty stack, so that the same argument without the extra byte is what
  // gets through.
  stack.Clear();
  stack.PushValue<std::uint32_t>(5);
  workerRef.Dispatch(map::kWorkerSetProduct, stack);
  EXPECT_EQ(worker.product, 5u);
}

TEST(TileEngineProxies, RegisteringWithoutAWorkerRegistersANullEntry) {
  thr::Object_t object;
  RecordingQueue queue;
  map::TileQueueManagerImplRef_t ref(&object, &queue);
  thr::Stack_t stack;
  // A zero byte in place of a reference means "no worker". The call is still delivered, with a
  // null pointer.
  stack.PushValue<std::uint8_t>(0);
  ref.Dispatch(map::kQueueRegisterWorker, stack);
  EXPECT_EQ(queue.registered, 1);
  EXPECT_TRUE(queue.lastWorker.IsNull());
}

TEST(TileEngineProxies, QueueCallsArriveWithTheirArguments) {
  thr::Object_t object;
  RecordingQueue queue;
  map::TileQueueManagerImplRef_t ref(&object, &queue);
  thr::Stack_t stack;
  const map::TileDescriptor_t d = maptest::MakeTileDescriptor(8, 9);
  d.Push(stack);
  ref.Dispatch(map::kQueueOnTileFailed, stack);
  EXPECT_TRUE(queue.failed == d);
  EXPECT_EQ(queue.failed.GetBox(), d.GetBox());

  // The four results are pushed fourth first and arrive in their order.
  for (std::uintptr_t n : {4, 3, 2, 1}) stack.PushValue(FakeObject(n));
  ref.Dispatch(map::kQueueOnVdbRenderInfoDone, stack);
  EXPECT_EQ(queue.first, FakeObject(1));
  EXPECT_EQ(queue.fourth, FakeObject(4));
}

TEST(TileEngineProxies, SceneJobsCarryTheirBox) {
  thr::Object_t object;
  RecordingWorker worker;
  map::TileWorkerRef_t ref(&object, &worker);
  thr::Stack_t stack;
  const geo::Box_t box(100, -100, 50, -50);
  // Pushed in the order of the method's parameters, with the box third, unlike the queue's four
  // results above. A box popped at the wrong place would not compare equal.
  stack.PushValue(FakeObject(1));
  stack.PushValue(FakeObject(2));
  geo::PushBox(stack, box);
  stack.PushValue(FakeObject(3));
  ref.Dispatch(map::kWorkerBuildVdbRenderInfo, stack);
  EXPECT_EQ(worker.box, box);
}

// A worker object on this thread, reached through a proxy and its port.
class PortedWorker : public RecordingWorker, public thr::Object_t {
 public:
  // Registers with the port of the constructing thread, so calls for this worker are delivered on
  // that thread. The object serves both as the identity behind the reference and as the target of
  // the calls.
  PortedWorker() { thr::GetLocalPort().Register(new map::TileWorkerRef_t(this, this)); }
  ~PortedWorker() noexcept override = default;
  void GetReference(thr::Stack_t& stack) override { PushReference(stack); }
};

TEST(TileEngineProxies, CallsTravelThroughThePortInTheirOrder) {
  glo::SmartPtr_t<PortedWorker> worker(new PortedWorker);
  {
    // The inner scope ends the proxy's life before the worker's, so that the detach it causes can
    // be observed below.
    map::TileWorkerProxy_t proxy;
    thr::Stack_t reference;
    worker->GetReference(reference);
    proxy.Attach(reference);
    map::TileRenderJob_t job;
    job.descriptor = maptest::MakeTileDescriptor(5, 6);
    mpl::FeatureTypeFilter_t filter;
    filter.AddType(0x20);
    // The second filter is empty and must still arrive as an entry of its own, as must the label
    // with empty text.
    job.lineGroups = {filter, mpl::FeatureTypeFilter_t()};
    proxy.RenderTile(job);
    proxy.RenderLabels(FakeObject(1), FakeObject(2), {maptest::MakeTileLabel(L"One"), maptest::MakeTileLabel(L"")},
                       FakeObject(3));
    // Sent last on purpose: calls keep their order, so once the product is no longer 0 the render
    // and label calls have arrived too.
    proxy.SetProduct(42);
    // Attach, three calls; then the detach of the proxy's end.
    const std::uint32_t deadline = win::GetTickCount() + 5000;
    // The signed difference stays right when the 32-bit tick counter wraps: with a deadline of
    // 0x100 and a current count of 0xFFFFFF00 it is 512, while a plain comparison would end the
    // wait at once. WaitUntil lets the port deliver calls in slices of 20 ms.
    while (worker->product == 0 && static_cast<std::int32_t>(deadline - win::GetTickCount()) > 0) {
      thr::WaitUntil(win::GetTickCount() + 20);
    }
    EXPECT_EQ(worker->GetAttachCount(), 1u);
  }
  ASSERT_EQ(worker->calls, 1);
  EXPECT_TRUE(worker->lastJob.descriptor == maptest::MakeTileDescriptor(5, 6));
  ASSERT_EQ(worker->lastJob.lineGroups.size(), 2u);
  EXPECT_TRUE(worker->lastJob.lineGroups[0] == [] {
    mpl::FeatureTypeFilter_t f;
    f.AddType(0x20);
    return f;
  }());
  ASSERT_EQ(worker->labels.size(), 2u);
  EXPECT_EQ(worker->labels[0].text, L"One");
  EXPECT_EQ(worker->labels[1].text, L"");
  EXPECT_EQ(worker->labels[0].xOffset, 6);
  EXPECT_EQ(worker->product, 42u);
  // The proxy's end detached the worker.
  const std::uint32_t deadline = win::GetTickCount() + 5000;
  // The detach travels through the port as well, so the count drops only after more waiting. The
  // deadline keeps a lost detach from hanging the test.
  while (worker->GetAttachCount() != 0 && static_cast<std::int32_t>(deadline - win::GetTickCount()) > 0) {
    thr::WaitUntil(win::GetTickCount() + 20);
  }
  EXPECT_EQ(worker->GetAttachCount(), 0u);
}

}  // namespace
