// An address with its Copy button, which reads "Copied" for 1.5 seconds.
import { useEffect, useState } from 'react';
import { Copy } from 'lucide-react';

export function CopyField({ label, value, placeholder }: { label: string; value: string | null; placeholder: string }) {
  const [copied, setCopied] = useState(false);
  useEffect(() => {
    if (!copied) return;
    const timer = setTimeout(() => setCopied(false), 1500);
    return () => clearTimeout(timer);
  }, [copied]);
  const copy = () => {
    if (!value) return;
    navigator.clipboard?.writeText(value).then(
      () => setCopied(true),
      () => setCopied(false),
    );
  };
  return (
    <div className="adm-copy">
      <code className="adm-value" aria-label={label}>
        {value ?? <span className="muted">{placeholder}</span>}
      </code>
      <button type="button" className="btn sm" onClick={copy} disabled={!value}>
        <Copy size={13} aria-hidden />
        {copied ? 'Copied' : 'Copy'}
      </button>
    </div>
  );
}
