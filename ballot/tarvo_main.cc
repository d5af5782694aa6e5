// Placeholder until the platform wiring is written.
int main() { return 0; }
