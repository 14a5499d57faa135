/*
 * Carries calls between the tile worker's thread and the queue manager's as stacks of values. A
 * proxy method pushes its arguments and sends the stack with a method number; Dispatch on the
 * receiving side pops them, checks that nothing is left over and calls the real object. The stack
 * is last in, first out, so each push sequence and its pop sequence must mirror each other
 * exactly. Tiles and scene objects cross as bare pointers, and no reference is counted on the way.
 */
#include "map/tiles/MAP_TileEngineProxies.h"

#include "geo/GEO_StackForm.h"
#include "map/tiles/MAP_Tile.h"
#include "thr/THR_Stack.h"

namespace map {

namespace {

// These names go into the exceptions raised by the two Dispatch methods, together with the fixed
// numbers given there, in place of this file's own name and line.
constexpr const char* kWorkerRefSource = "libs/MAP/impl/MAP_TileWorkerRef";
constexpr const char* kQueueRefSource = "libs/MAP/impl/MAP_TileQueueManagerImplRef";

// Only the address crosses, so the object has to stay alive until the receiver has dealt with the
// message. It must be popped as the same pointer type.
template <class T>
void PushTilePointer(thr::Stack_t& stack, T* pointer) {
  stack.PushValue(pointer);
}

template <class T>
T* PopTilePointer(thr::Stack_t& stack) {
  return stack.PopValue<T*>(__FILE__, __LINE__);
}

// Elements from the last to the first, then the count; popping restores the
// vector's order.
void PushFilterVector(thr::Stack_t& stack, const std::vector<mpl::FeatureTypeFilter_t>& filters) {
  for (auto it = filters.rbegin(); it != filters.rend(); ++it) it->Push(stack);
  stack.PushValue(static_cast<std::uint32_t>(filters.size()));
}

// Filters A, B and C were pushed as C, B, A, 3, so the count comes off first and then A, B and C
// fill slots 0, 1 and 2.
std::vector<mpl::FeatureTypeFilter_t> PopFilterVector(thr::Stack_t& stack) {
  const auto count = stack.PopValue<std::uint32_t>(__FILE__, __LINE__);
  // Every filter takes bytes of the stack, so the count cannot exceed them.
  thr::Verify(count <= stack.GetSize(), __FILE__, __LINE__);
  // Allocated only after the check, so that a damaged count cannot ask for a huge vector.
  std::vector<mpl::FeatureTypeFilter_t> filters(count);
  for (auto& filter : filters) filter.Pop(stack);
  return filters;
}

// Each label in its stack form, from the last to the first, then the count.
void PushLabelSpecs(thr::Stack_t& stack, const LabelSpecs_t& labels) {
  for (auto it = labels.rbegin(); it != labels.rend(); ++it) {
    Label_t label = *it;  // pushing applies a pending text format
    label.Push(stack);
  }
  stack.PushValue(static_cast<std::uint32_t>(labels.size()));
}

// Mirrors PushLabelSpecs, with the count held against the stack's size before the labels are
// allocated, as for the filters.
LabelSpecs_t PopLabelSpecs(thr::Stack_t& stack) {
  const auto count = stack.PopValue<std::uint32_t>(__FILE__, __LINE__);
  thr::Verify(count <= stack.GetSize(), __FILE__, __LINE__);
  LabelSpecs_t labels(count);
  for (auto& label : labels) label.Pop(stack);
  return labels;
}

// The common layout of both render information jobs; Dispatch pops scale, box, mesh and info.
void PushSceneJob(thr::Stack_t& stack, SceneObject_t* info, SceneObject_t* mesh, const geo::Box_t& box,
                  SceneObject_t* scale) {
  PushTilePointer(stack, info);
  PushTilePointer(stack, mesh);
  geo::PushBox(stack, box);
  PushTilePointer(stack, scale);
}

// Pushed from the last to the first, so that the receiver pops them in argument order.
void PushFourResults(thr::Stack_t& stack, SceneObject_t* first, SceneObject_t* second, SceneObject_t* third,
                     SceneObject_t* fourth) {
  PushTilePointer(stack, fourth);
  PushTilePointer(stack, third);
  PushTilePointer(stack, second);
  PushTilePointer(stack, first);
}

// Leftover bytes mean that the two sides disagree about the layout. Dispatch calls this before it
// calls the target, so a message with leftovers never reaches the object.
void CheckStackEmpty(const thr::Stack_t& stack, const char* source, unsigned line) {
  if (!stack.IsEmpty()) throw thr::Exception_t(source, line);
}

}  // namespace

// The descriptor goes on last and therefore comes off first. A new job field needs a push here and
// a pop at the mirrored place in UnpackRenderTile. The image factory is passed by address and must
// outlive the job.
void PackRenderTile(thr::Stack_t& stack, const TileRenderJob_t& job) {
  PushFilterVector(stack, job.areaGroups);
  stack.PushValue(static_cast<std::uint8_t>(job.elevation ? 1 : 0));
  PushTilePointer(stack, job.imageFactory);
  PushFilterVector(stack, job.lineGroups);
  job.pointFilter.Push(stack);
  job.descriptor.Push(stack);
}

TileRenderJob_t UnpackRenderTile(thr::Stack_t& stack) {
  TileRenderJob_t job;
  job.descriptor = TileDescriptor_t::Pop(stack);
  job.pointFilter.Pop(stack);
  job.lineGroups = PopFilterVector(stack);
  job.imageFactory = PopTilePointer<gdi::LayerFactoryIntf_t>(stack);
  job.elevation = stack.PopValue<std::uint8_t>(__FILE__, __LINE__) != 0;
  job.areaGroups = PopFilterVector(stack);
  return job;
}

// ---- worker proxy and reference

void TileWorkerProxy_t::RenderTile(const TileRenderJob_t& job) {
  thr::Stack_t stack;
  PackRenderTile(stack, job);
  Post(kWorkerRenderTile, stack);
}

// No count is added here: the caller must already have taken the reference that travels with the
// tile.
void TileWorkerProxy_t::AddElevation(Tile_t* tile) {
  thr::Stack_t stack;
  PushTilePointer(stack, tile);
  Post(kWorkerAddElevation, stack);
}

void TileWorkerProxy_t::RenderLabels(SceneObject_t* fontCache, SceneObject_t* mesh, const LabelSpecs_t& labels,
                                     SceneObject_t* scale) {
  thr::Stack_t stack;
  PushTilePointer(stack, fontCache);
  PushTilePointer(stack, mesh);
  PushLabelSpecs(stack, labels);
  PushTilePointer(stack, scale);
  Post(kWorkerRenderLabels, stack);
}

void TileWorkerProxy_t::BuildVdbRenderInfo(SceneObject_t* info, SceneObject_t* mesh, const geo::Box_t& box,
                                           SceneObject_t* scale) {
  thr::Stack_t stack;
  PushSceneJob(stack, info, mesh, box, scale);
  Post(kWorkerBuildVdbRenderInfo, stack);
}

void TileWorkerProxy_t::BuildSelectedVdbRenderInfo(SceneObject_t* info, SceneObject_t* mesh,
                                                   const geo::Box_t& box, SceneObject_t* scale) {
  thr::Stack_t stack;
  PushSceneJob(stack, info, mesh, box, scale);
  Post(kWorkerBuildSelectedVdbRenderInfo, stack);
}

void TileWorkerProxy_t::SetProduct(std::uint32_t product) {
  thr::Stack_t stack;
  stack.PushValue(product);
  Post(kWorkerSetProduct, stack);
}

// Each argument is popped in a statement of its own, because C++ does not fix the order in which
// the arguments of a call are evaluated, and pops written inside the call could come in the wrong
// order.
void TileWorkerRef_t::Dispatch(std::uint32_t method, thr::Stack_t& stack) {
  switch (method) {
    case kWorkerBuildVdbRenderInfo:
    case kWorkerBuildSelectedVdbRenderInfo: {
      auto* scale = PopTilePointer<SceneObject_t>(stack);
      const geo::Box_t box = geo::PopBox(stack);
      auto* mesh = PopTilePointer<SceneObject_t>(stack);
      auto* info = PopTilePointer<SceneObject_t>(stack);
      // Both jobs are unpacked alike; from here on the method number selects the call and the
      // number reported on failure.
      const bool selected = method == kWorkerBuildSelectedVdbRenderInfo;
      CheckStackEmpty(stack, kWorkerRefSource, selected ? 165 : 145);
      if (selected) {
        m_worker->BuildSelectedVdbRenderInfo(info, mesh, box, scale);
      } else {
        m_worker->BuildVdbRenderInfo(info, mesh, box, scale);
      }
      return;
    }
    case kWorkerAddElevation: {
      auto* tile = PopTilePointer<Tile_t>(stack);
      CheckStackEmpty(stack, kWorkerRefSource, 105);
      m_worker->AddElevation(tile);
      return;
    }
    case kWorkerRenderLabels: {
      auto* scale = PopTilePointer<SceneObject_t>(stack);
      const LabelSpecs_t labels = PopLabelSpecs(stack);
      auto* mesh = PopTilePointer<SceneObject_t>(stack);
      auto* fontCache = PopTilePointer<SceneObject_t>(stack);
      CheckStackEmpty(stack, kWorkerRefSource, 125);
      m_worker->RenderLabels(fontCache, mesh, labels, scale);
      return;
    }
    case kWorkerRenderTile: {
      // The job lives only until RenderTile returns, so a worker that needs parts of it later has
      // to copy them.
      const TileRenderJob_t job = UnpackRenderTile(stack);
      CheckStackEmpty(stack, kWorkerRefSource, 91);
      m_worker->RenderTile(job);
      return;
    }
    case kWorkerSetProduct: {
      const auto product = stack.PopValue<std::uint32_t>(__FILE__, __LINE__);
      CheckStackEmpty(stack, kWorkerRefSource, 179);
      m_worker->SetProduct(product);
      return;
    }
    default:
      // An unknown method number raises an exception instead of being dropped silently; its
      // arguments stay unread.
      throw thr::Exception_t(kWorkerRefSource, 67);
  }
}

// ---- queue proxy and reference

void TileQueueManagerImplProxy_t::RegisterWorker(const TileWorkerPtr_t& worker) {
  thr::Stack_t stack;
  if (worker) worker->GetReference(stack);
  stack.PushValue(static_cast<std::uint8_t>(worker ? 1 : 0));
  // This message goes through Call, whereas the other proxy methods in this file use Post.
  Call(kQueueRegisterWorker, stack);
}

void TileQueueManagerImplProxy_t::OnTileRendered(Tile_t* tile) {
  thr::Stack_t stack;
  PushTilePointer(stack, tile);
  Post(kQueueOnTileRendered, stack);
}

// The descriptor crosses in its stack form because that includes the source; without it the
// receiver would hold a different identity and could not match the tile.
void TileQueueManagerImplProxy_t::OnTileFailed(const TileDescriptor_t& descriptor) {
  thr::Stack_t stack;
  descriptor.Push(stack);
  Post(kQueueOnTileFailed, stack);
}

void TileQueueManagerImplProxy_t::OnElevationDone(Tile_t* tile) {
  thr::Stack_t stack;
  PushTilePointer(stack, tile);
  Post(kQueueOnElevationDone, stack);
}

void TileQueueManagerImplProxy_t::OnLabelsDone(SceneObject_t* labelSet) {
  thr::Stack_t stack;
  PushTilePointer(stack, labelSet);
  Post(kQueueOnLabelsDone, stack);
}

void TileQueueManagerImplProxy_t::OnLabelsFailed() {
  thr::Stack_t stack;
  // The method number is the whole message; the empty stack still goes along, and Dispatch checks
  // that it is empty.
  Post(kQueueOnLabelsFailed, stack);
}

void TileQueueManagerImplProxy_t::OnVdbRenderInfoDone(SceneObject_t* first, SceneObject_t* second,
                                                      SceneObject_t* third, SceneObject_t* fourth) {
  thr::Stack_t stack;
  PushFourResults(stack, first, second, third, fourth);
  Post(kQueueOnVdbRenderInfoDone, stack);
}

// Has the same layout as OnVdbRenderInfoDone, so the method number alone tells the two apart.
void TileQueueManagerImplProxy_t::OnSelectedVdbRenderInfoDone(SceneObject_t* first, SceneObject_t* second,
                                                              SceneObject_t* third, SceneObject_t* fourth) {
  thr::Stack_t stack;
  PushFourResults(stack, first, second, third, fourth);
  Post(kQueueOnSelectedVdbRenderInfoDone, stack);
}

void TileQueueManagerImplProxy_t::OnVdbRenderInfoFailed() {
  thr::Stack_t stack;
  Post(kQueueOnVdbRenderInfoFailed, stack);
}

// Counterpart of the queue proxy, under the same rule: pop everything, check for leftovers, then
// call the queue.
void TileQueueManagerImplRef_t::Dispatch(std::uint32_t method, thr::Stack_t& stack) {
  switch (method) {
    case kQueueOnElevationDone: {
      auto* tile = PopTilePointer<Tile_t>(stack);
      CheckStackEmpty(stack, kQueueRefSource, 135);
      m_queue->OnElevationDone(tile);
      return;
    }
    case kQueueOnVdbRenderInfoDone:
    case kQueueOnSelectedVdbRenderInfoDone: {
      // The first result lies on top, as PushFourResults left it.
      auto* first = PopTilePointer<SceneObject_t>(stack);
      auto* second = PopTilePointer<SceneObject_t>(stack);
      auto* third = PopTilePointer<SceneObject_t>(stack);
      auto* fourth = PopTilePointer<SceneObject_t>(stack);
      const bool selected = method == kQueueOnSelectedVdbRenderInfoDone;
      CheckStackEmpty(stack, kQueueRefSource, selected ? 201 : 181);
      if (selected) {
        m_queue->OnSelectedVdbRenderInfoDone(first, second, third, fourth);
      } else {
        m_queue->OnVdbRenderInfoDone(first, second, third, fourth);
      }
      return;
    }
    case kQueueOnVdbRenderInfoFailed:
      CheckStackEmpty(stack, kQueueRefSource, 213);
      m_queue->OnVdbRenderInfoFailed();
      return;
    case kQueueOnLabelsFailed:
      CheckStackEmpty(stack, kQueueRefSource, 161);
      m_queue->OnLabelsFailed();
      return;
    case kQueueOnLabelsDone: {
      auto* labelSet = PopTilePointer<SceneObject_t>(stack);
      CheckStackEmpty(stack, kQueueRefSource, 149);
      m_queue->OnLabelsDone(labelSet);
      return;
    }
    case kQueueOnTileFailed: {
      const TileDescriptor_t descriptor = TileDescriptor_t::Pop(stack);
      CheckStackEmpty(stack, kQueueRefSource, 121);
      m_queue->OnTileFailed(descriptor);
      return;
    }
    case kQueueOnTileRendered: {
      auto* tile = PopTilePointer<Tile_t>(stack);
      CheckStackEmpty(stack, kQueueRefSource, 107);
      m_queue->OnTileRendered(tile);
      return;
    }
    case kQueueRegisterWorker: {
      // The queue is given a proxy bound to the worker's reference, not the pointer the sender
      // held. It is created before the presence byte is read and released again when that byte is
      // not 1, so the queue then receives null, meaning no worker.
      TileWorkerPtr_t worker(new TileWorkerProxy_t);
      const auto present = stack.PopValue<std::uint8_t>(__FILE__, __LINE__);
      if (present == 1) {
        worker->Attach(stack);
      } else {
        worker = nullptr;
      }
      // Passes only if Attach took off exactly what GetReference had pushed.
      CheckStackEmpty(stack, kQueueRefSource, 93);
      m_queue->RegisterWorker(worker);
      return;
    }
    default:
      throw thr::Exception_t(kQueueRefSource, 79);
  }
}

}  // namespace map
