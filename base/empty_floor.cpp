// Stands in for the sources of a floor that has none yet, so that the
// floor's library exists and keeps its place in the link order.
namespace base {
void EmptyFloor() {}
}  // namespace base
