// The board filter: the query language and which cards it shows.
export { parseFilterQuery, filterTagSet, toggleTagInFilter, type FilterMode, type FilterTerm } from './query';
export { cardMatchesFilter, createFilterMatcher, visibleItemIndices, type FilterMatcher } from './matching';
export { FilterBar, type FilterBarProps } from './FilterBar';
