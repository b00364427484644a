// Placeholder for subsystem folders that have no sources yet.
