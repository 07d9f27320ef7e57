"""Writing generated assets into the repository."""

from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent


def write_files(files):
    """Writes {relative path: bytes} under the repository root."""
    for rel, data in sorted(files.items()):
        path = ROOT / rel
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(data)
        print("wrote %s (%d bytes)" % (rel, len(data)))
    return 0
