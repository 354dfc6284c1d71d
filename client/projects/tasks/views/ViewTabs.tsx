// The tabs above the Tasks page: built-in views with their counts, then the saved views.
import type { ShownTab } from './rules/view-tabs.ts';

export function ViewTabs({ tabs, lit, onPick }: { tabs: ShownTab[]; lit: string | null; onPick: (id: string) => void }) {
  return (
    <div className="tb-tabs" role="tablist" aria-label="Task views">
      {tabs.map((t) => (
        <button key={t.id} type="button" role="tab" aria-selected={t.id === lit} className={`tb-tab${t.id === lit ? ' on' : ''}`} title={t.tip} onClick={() => onPick(t.id)}>
          {t.label}
          {t.count !== null && <span className="tb-tab-count">{t.count}</span>}
        </button>
      ))}
    </div>
  );
}
