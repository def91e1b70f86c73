"""The summary the bench's Python tools print of a list of times."""


def summary(milliseconds):
    """ "p50 A ms, p99 B ms, max C ms" of `milliseconds` (not empty)."""
    ordered = sorted(milliseconds)
    pick = lambda q: ordered[min(len(ordered) - 1, int(q * len(ordered)))]
    return f"p50 {pick(0.5):.2f} ms, p99 {pick(0.99):.2f} ms, max {ordered[-1]:.2f} ms"
