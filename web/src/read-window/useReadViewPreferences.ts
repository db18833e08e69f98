// The Read View's stored choices as React state, each change written through at once.
import { useState } from 'react';
import {
  readCountMetric,
  readFontFamily,
  readFontScale,
  readLineHeight,
  readScopeMode,
  readSelectedColumns,
  storeCountMetric,
  storeFontFamily,
  storeFontScale,
  storeLineHeight,
  storeScopeMode,
  storeSelectedColumns,
  type CompanionCountMetric,
  type CompanionScopeMode,
} from './preferences';

export function useReadViewPreferences() {
  const [mode, setMode] = useState<CompanionScopeMode>(readScopeMode);
  const [selected, setSelected] = useState<string[]>(readSelectedColumns);
  const [fontScale, setFontScale] = useState(readFontScale);
  const [fontFamily, setFontFamily] = useState<string | null>(readFontFamily);
  const [lineHeight, setLineHeight] = useState<number | null>(readLineHeight);
  const [metric, setMetric] = useState<CompanionCountMetric>(readCountMetric);
  return {
    mode,
    selected,
    fontScale,
    fontFamily,
    lineHeight,
    metric,
    chooseMode(next: CompanionScopeMode) {
      storeScopeMode(next);
      setMode(next);
    },
    toggleColumn(id: string) {
      const next = selected.includes(id) ? selected.filter((c) => c !== id) : [...selected, id];
      storeSelectedColumns(next);
      setSelected(next);
      storeScopeMode('columns');
      setMode('columns');
    },
    setFontScale(next: number) {
      storeFontScale(next);
      setFontScale(next);
    },
    setFontFamily(next: string | null) {
      storeFontFamily(next);
      setFontFamily(next);
    },
    setLineHeight(next: number | null) {
      storeLineHeight(next);
      setLineHeight(next);
    },
    setMetric(next: CompanionCountMetric) {
      storeCountMetric(next);
      setMetric(next);
    },
  };
}
