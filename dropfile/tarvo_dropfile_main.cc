// Placeholder until the inspector is written.
int main() { return 0; }
