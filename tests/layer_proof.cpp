// Linked with one library whole and only the libraries below it; that it
// links at all is the test.
int main() { return 0; }
