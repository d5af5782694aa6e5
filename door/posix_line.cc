// Placeholder until the host line is written.
