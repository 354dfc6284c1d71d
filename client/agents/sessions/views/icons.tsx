// The step and line icons by the names the describers give.
import {
  ArrowRight,
  Check,
  Eye,
  FileText,
  Globe,
  Image,
  KeyRound,
  MousePointer2,
  Pencil,
  Search,
  Square,
  Terminal,
  Trash2,
  X,
  Zap,
  type LucideIcon,
} from 'lucide-react';

const ICONS: Record<string, LucideIcon> = {
  term: Terminal,
  key: KeyRound,
  pencil: Pencil,
  file: FileText,
  search: Search,
  trash: Trash2,
  arrow: ArrowRight,
  globe: Globe,
  eye: Eye,
  cursor: MousePointer2,
  image: Image,
  zap: Zap,
  check: Check,
  x: X,
  stop: Square,
};

export function NamedIcon({ name, size = 14 }: { name: string; size?: number }) {
  const Icon = ICONS[name] ?? Zap;
  return <Icon size={size} aria-hidden />;
}
