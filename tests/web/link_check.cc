// The smallest program emscripten links: its link runs the JavaScript
// optimiser that needs acorn (link_without_node_path.cmake).
int main() { return 0; }
