// Which project events make report views read again.
import { anyOf, kindFilter, prefixFilter } from '../../../core/loaders/filters.ts';

export const reportEvents = anyOf(prefixFilter('report.', 'decision.', 'memory.', 'instructions.', 'changelog.'), kindFilter('github.pull_changed'));
export const handoverEvents = anyOf(reportEvents, kindFilter('session.merged', 'session.discarded'));
