// A program with nothing of its own: what it exports comes from the runtime
// the build links into every program (the sanitizers').
int main() { return 0; }
